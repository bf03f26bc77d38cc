#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
