#include <gtest/gtest.h>

#include <array>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, YawConventionAndEulerRoundTrip) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},
      {{0, -90, 0}, {-1, 0, 0}}, {{0, 180, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}},  {{30, 45, 0}, {0.612372f, -0.5f, 0.612372f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y);
    const glm::quat q = QuatFromEuler(c.euler);
    ExpectNear(q * glm::vec3(0, 0, 1), c.forward);
    const glm::quat back = QuatFromEuler(EulerFromQuat(q));
    ExpectNear(back * glm::vec3(0, 0, 1), c.forward);
    ExpectNear(back * glm::vec3(0, 1, 0), q * glm::vec3(0, 1, 0));
  }
  const glm::vec3 e = EulerFromQuat(QuatFromEuler({10, 200, 30}));
  ExpectNear(e, {10, 200, 30}, 1e-3f);
}

TEST(TransformTest, HierarchyWorldPlacementAndReparenting) {
  Scene scene;
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b", &a->transform());
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetEulerAngles({0, 90, 0});
  b->transform().SetLocalPosition({0, 0, 2});
  ExpectNear(b->transform().position(), {12, 0, 0});
  ExpectNear(b->transform().forward(), {1, 0, 0});

  b->transform().SetParent(nullptr, true);  // world placement stays
  ExpectNear(b->transform().position(), {12, 0, 0});
  b->transform().SetParent(&a->transform(), false);  // local placement stays
  ExpectNear(b->transform().localPosition(), {12, 0, 0});

  b->transform().SetParent(nullptr);
  b->transform().SetPosition({0, 0, 0});
  b->transform().RotateAround({1, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(b->transform().position(), {1, 0, 1});
}

TEST(TransformTest, FindByNameAndPathAndSiblingIndex) {
  Scene scene;
  GameObject* spot = scene.CreateObject("Spot");
  GameObject* value = scene.CreateObject("Value", &spot->transform());
  GameObject* text = scene.CreateObject("CoinLeftText", &value->transform());
  GameObject* exit = scene.CreateObject("Exit", &spot->transform());
  EXPECT_EQ(spot->transform().Find("Value/CoinLeftText"), &text->transform());
  EXPECT_EQ(spot->transform().Find("Exit"), &exit->transform());
  EXPECT_EQ(spot->transform().Find("CoinLeftText"), nullptr);  // only direct children by name
  EXPECT_EQ(spot->transform().Find("Value/Nope"), nullptr);
  EXPECT_EQ(scene.Find("Spot/Value/CoinLeftText"), text);
  EXPECT_EQ(exit->transform().GetSiblingIndex(), 1);
  exit->transform().SetSiblingIndex(0);
  EXPECT_EQ(value->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(spot->transform().GetSiblingIndex(), 0);
}

TEST(CameraTest, ProjectsPointsLikeTheScreenShowsThem) {
  Scene scene;
  GameObject* go = scene.CreateObject("cam");
  auto* cam = go->AddComponent<Camera>();
  go->transform().SetPosition({0, 10, 10});
  go->transform().SetEulerAngles({45, 180, 0});  // looking along -z and down
  const glm::vec2 screen(1080, 1920);
  const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0}, screen);
  EXPECT_NEAR(centre.x, 540, 1);
  EXPECT_NEAR(centre.y, 960, 1);
  EXPECT_GT(centre.z, 0);
  // Looking along -z, world -x is on the screen's right and world -z is up the screen.
  EXPECT_GT(cam->WorldToScreenPoint({-1, 0, 0}, screen).x, 540);
  EXPECT_GT(cam->WorldToScreenPoint({0, 0, -1}, screen).y, 960);
  auto [origin, dir] = cam->ScreenPointToRay({540, 960}, screen);
  const float t = -origin.y / dir.y;
  ExpectNear(origin + dir * t, {0, 0, 0}, 1e-3f);
}

// Every screen shape sees at least what the reference portrait screen sees: the corners of the
// reference view project inside the screen, touching its edges along one axis (wider shapes
// keep the height and see more to the sides, taller ones keep the width and see more ahead).
TEST(CameraTest, FramesAtLeastTheReferenceViewOnEveryScreenShape) {
  Scene scene;
  GameObject* go = scene.CreateObject("cam");
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 42;
  cam->referenceAspect = 1080.0f / 1920.0f;
  go->transform().SetPosition({0, 23, 23});
  go->transform().SetEulerAngles({52, 180, 0});
  const glm::vec2 reference(1080, 1920);
  std::array<glm::vec3, 4> corners;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 pixel(i % 2 ? reference.x : 0.0f, i / 2 ? reference.y : 0.0f);
    auto [origin, dir] = cam->ScreenPointToRay(pixel, reference);
    corners[i] = origin + dir * 30.0f;
  }
  const struct {
    glm::vec2 screen;
    bool keepsHeight, keepsWidth;
  } cases[] = {{{1080, 1920}, true, true},  {{720, 1280}, true, true},
               {{1080, 2400}, false, true}, {{1536, 2048}, true, false},
               {{1920, 1080}, true, false}, {{2400, 1080}, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& corner : corners) {
      const glm::vec3 at = cam->WorldToScreenPoint(corner, c.screen);
      lo = glm::min(lo, glm::vec2(at));
      hi = glm::max(hi, glm::vec2(at));
    }
    // Inside the screen (a pixel's slack for rounding).
    EXPECT_GE(lo.x, -1.0f);
    EXPECT_GE(lo.y, -1.0f);
    EXPECT_LE(hi.x, c.screen.x + 1.0f);
    EXPECT_LE(hi.y, c.screen.y + 1.0f);
    // And from edge to edge along the axis the shape keeps.
    if (c.keepsWidth) {
      EXPECT_NEAR(hi.x - lo.x, c.screen.x, 1.0f);
    } else {
      EXPECT_LT(hi.x - lo.x, c.screen.x - 10.0f) << "sees more to the sides";
    }
    if (c.keepsHeight) {
      EXPECT_NEAR(hi.y - lo.y, c.screen.y, 1.0f);
    } else {
      EXPECT_LT(hi.y - lo.y, c.screen.y - 10.0f) << "sees more ahead";
    }
  }
  // Without a reference shape the vertical angle is the same everywhere.
  cam->referenceAspect = 0;
  EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(1080.0f / 2400.0f), 42.0f);
  cam->referenceAspect = 1080.0f / 1920.0f;
  EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(1920.0f / 1080.0f), 42.0f);
  EXPECT_GT(cam->VerticalFieldOfView(1080.0f / 2400.0f), 42.0f);
}

// The main camera is the first live one in hierarchy order, found again as cameras come and go.
TEST(CameraTest, TheMainCameraIsTheFirstLiveOneInHierarchyOrder) {
  Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  GameObject* rig = scene.CreateObject("Rig");
  GameObject* second = scene.CreateObject("Second");
  auto* late = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), late);
  GameObject* first = scene.CreateObject("First", &rig->transform());
  auto* early = first->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), early) << "earlier in the hierarchy, though made later";
  rig->SetActive(false);
  EXPECT_EQ(Camera::Main(scene), late);
  rig->SetActive(true);
  EXPECT_EQ(Camera::Main(scene), early);
  scene.Destroy(first);
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(Camera::Main(scene), late);
  scene.Destroy(second);
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
}  // namespace engine
