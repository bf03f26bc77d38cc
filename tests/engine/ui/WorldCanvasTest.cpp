// World canvases: rects placed in the world and drawn through the main camera, under the
// screen's interface.
#include <cmath>

#include "UiFixture.h"
#include "engine/core/Camera.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRegistry.h"

namespace engine::test {
namespace {

class WorldCanvasTest : public UiFixture {
 protected:
  void SetUp() override {
    SetScreen(1080, 1920);
    GameObject* cam = scene.CreateObject("Camera");
    camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 40;
    // At the origin, looking along +z.
    world = MakeCanvas("World");
    world->renderMode = Canvas::RenderMode::WorldSpace;
    Transform& t = world->gameObject().transform();
    t.SetPosition({0, 0, 10});
    t.SetLocalScale(glm::vec3(0.01f));
    RectTransform* rt = world->gameObject().GetComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    rt->pivot = {0.5f, 0};
    bar = MakeImage("Bar", &world->gameObject(), {0, 20}, {100, 40});
    bar->GetComponent<RectTransform>()->anchorMin = {0.5f, 0};
    bar->GetComponent<RectTransform>()->anchorMax = {0.5f, 0};
    bar->GetComponent<RectTransform>()->pivot = {0.5f, 0};
  }
  // Screen pixels per world unit at depth 10.
  float PixelsPerUnit() const {
    return 1920.0f / (2.0f * std::tan(glm::radians(40.0f) * 0.5f) * 10.0f);
  }

  Camera* camera = nullptr;
  Canvas* world = nullptr;
  GameObject* bar = nullptr;
};

// A canvas unit is as long as the canvas's scale in world units, seen at the canvas's depth; the
// canvas's pivot lies where its object's position projects.
TEST_F(WorldCanvasTest, IsLaidOutAtItsProjectedPlaceAndSize) {
  const float ppu = PixelsPerUnit();
  EXPECT_NEAR(world->scaleFactor(), 0.01f * ppu, 1e-4f);
  const UiRect c = world->gameObject().GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(c.x + c.width * 0.5f, 540.0f, 0.05f);
  EXPECT_NEAR(c.y, 960.0f, 0.05f);
  EXPECT_NEAR(c.width, 2.0f * ppu, 0.05f);
  const UiRect b = bar->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(b.y, 960.0f + 0.2f * ppu, 0.05f);
  EXPECT_NEAR(b.width, 1.0f * ppu, 0.05f);
  EXPECT_NEAR(b.height, 0.4f * ppu, 0.05f);

  // Twice as far, half as big; moved aside, it follows on the screen.
  world->gameObject().transform().SetPosition({1, 0, 20});
  const UiRect far = bar->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(far.width, 0.5f * ppu, 0.05f);
  EXPECT_NEAR(far.x + far.width * 0.5f, 540.0f + 0.5f * ppu, 0.05f);
}

// Behind the camera, or with no camera, the canvas takes no room: nothing of it is drawn and
// nothing of it catches a touch.
TEST_F(WorldCanvasTest, BehindTheCameraItDrawsAndCatchesNothing) {
  UiDrawList list;
  list.Build(scene);
  ASSERT_EQ(list.items().size(), 1u);
  const glm::vec2 onBar = bar->GetComponent<RectTransform>()->screenRect().center();
  EXPECT_EQ(events().Raycast(onBar), bar);

  world->gameObject().transform().SetPosition({0, 0, -10});
  list.Build(scene);
  for (const UiDrawItem& item : list.items()) {
    EXPECT_LE(item.rect.width * item.rect.height, 0.0f) << "an item of a canvas behind the camera";
  }
  EXPECT_EQ(events().Raycast(onBar), nullptr);

  world->gameObject().transform().SetPosition({0, 0, 10});
  scene.Destroy(&camera->gameObject());
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(world->scaleFactor(), 0.0f);
  EXPECT_EQ(events().Raycast(onBar), nullptr);
}

// World canvases lie under the screen's interface whatever their sort order, so a bar over a
// character never covers a button.
TEST_F(WorldCanvasTest, LiesUnderEveryScreenCanvas) {
  world->sortOrder = 100;
  Canvas* hud = MakeCanvas("Hud", -5);
  GameObject* cover = MakeStretched("Cover", &hud->gameObject());
  std::vector<Canvas*> order;
  scene.Service<UiRegistry>().SortedCanvases(order);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], world);
  EXPECT_EQ(order[1], hud);
  const glm::vec2 onBar = bar->GetComponent<RectTransform>()->screenRect().center();
  EXPECT_EQ(events().Raycast(onBar), cover);
}

}  // namespace
}  // namespace engine::test
