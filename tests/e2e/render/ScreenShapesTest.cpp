// The island on every screen shape, in one game whose window is resized from shape to shape as
// a player would rotate a phone or resize a desktop window: the gold counter and each upgrade
// panel with all its rows lie on the screen, and a click on a row's buy button (mouse events in
// window coordinates, through the window's event translation and the UI event system) buys it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OffscreenGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/WindowInput.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"

namespace island::test {
namespace {

using engine::WindowEvent;

void PushMouse(Uint32 type, glm::vec2 windowAt) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = int(windowAt.x);
  e.button.y = int(windowAt.y);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Wide and tall enough for every shape below.
constexpr glm::ivec2 kLargestSurface{2400, 2400};

class ScreenShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OffscreenGame::Open(kLargestSurface);
    SKIP_WITHOUT_GL();
    // The game opens in the default portrait window, then goes from shape to shape.
    OffscreenGame::Window()->SetSize(OffscreenGame::kScreen.x, OffscreenGame::kScreen.y);
    session = OffscreenGame::NewSession();
    run = std::make_unique<engine::WindowInput>(session->scene());
  }
  engine::Scene& scene() { return session->scene(); }
  // One frame as the window loop plays it.
  void Frame() {
    events.clear();
    OffscreenGame::Window()->PollEvents(events);
    run->Handle(events);
    session->Step(1.0f / 60.0f);
  }
  // A click at a point of the screen (pixels from the bottom-left), sent as the desktop sends
  // it: window coordinates from the top-left.
  void Click(glm::vec2 screen) {
    const glm::ivec2 window = OffscreenGame::Window()->WindowSize();
    const glm::vec2 at(screen.x, float(window.y) - screen.y);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    Frame();
    PushMouse(SDL_MOUSEBUTTONUP, at);
    Frame();
  }
  engine::UiRect RectOf(const std::string& path) {
    engine::GameObject* object = scene().Find(path);
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {};
    return object->GetComponent<engine::RectTransform>()->screenRect().Normalized();
  }
  // Whether a rect lies wholly on a screen of `size` pixels (half a pixel of rounding slack).
  static bool Inside(const engine::UiRect& r, glm::ivec2 size) {
    return r.width > 0 && r.height > 0 && r.x >= -0.5f && r.y >= -0.5f &&
           r.x + r.width <= float(size.x) + 0.5f && r.y + r.height <= float(size.y) + 0.5f;
  }
  void ExpectOnScreen(const std::string& path, glm::ivec2 size) {
    const engine::UiRect r = RectOf(path);
    EXPECT_TRUE(Inside(r, size)) << path << " at " << r.x << ", " << r.y << " size " << r.width
                                 << " x " << r.height;
  }

  std::unique_ptr<GameSession> session;
  std::unique_ptr<engine::WindowInput> run;
  std::vector<WindowEvent> events;
};

TEST_F(ScreenShapesTest, HudAndPanelsFitAndRowsCanBeBoughtOnEveryShape) {
  engine::SdlWindow& window = *OffscreenGame::Window();
  for (int i = 0; i < 10; ++i) Frame();
  UserManager& user = *UserManager::Instance();
  InGameUIController& ui = *InGameUIController::Instance();
  user.AddGoldNuggets(5000);
  Click(glm::vec2(OffscreenGame::kScreen) * 0.5f);  // the tutorial goes with the first touch

  const glm::ivec2 shapes[] = {{1080, 1920}, {720, 1280},  {1080, 2400},
                               {1536, 2048}, {1920, 1080}, {2400, 1080}};
  const char* manager[] = {"PlayerCapacity", "WorkerSpeed"};
  const char* hr[] = {"HelperHire", "HelperSpeed", "HelperCapacity"};
  int purchase = 0;
  for (const glm::ivec2 shape : shapes) {
    const std::string name = std::to_string(shape.x) + "x" + std::to_string(shape.y);
    SCOPED_TRACE(name);
    window.SetSize(shape.x, shape.y);
    Frame();  // the size change arrives with this frame's events
    ASSERT_EQ(window.DrawableSize(), shape) << "the offscreen window refused the size";
    ASSERT_EQ(scene().input().screenSize(), shape);

    ExpectOnScreen("Canvas/InGame/Gold", shape);
    const engine::UiRect gold = RectOf("Canvas/InGame/Gold");
    // The canvas fits the 1080 x 1920 reference inside the screen: pixels per canvas unit.
    const float scale = std::min(shape.x / 1080.0f, shape.y / 1920.0f);
    EXPECT_NEAR(gold.y + gold.height, float(shape.y) - 50.0f * scale, 1.0f)
        << "the counter keeps to the top edge";
    EXPECT_NEAR(gold.x + gold.width * 0.5f, shape.x * 0.5f, 1.0f);

    ui.ShowHrUI(true);
    Frame();
    ExpectOnScreen("Canvas/InGame/HRPanel", shape);
    for (const char* row : hr) {
      ExpectOnScreen(std::string("Canvas/InGame/HRPanel/") + row, shape);
      ExpectOnScreen(std::string("Canvas/InGame/HRPanel/") + row + "/Button", shape);
    }
    const engine::UiRect panel = RectOf("Canvas/InGame/HRPanel");
    EXPECT_NEAR(panel.y, 120.0f * scale, 1.0f) << "the panel keeps to the bottom edge";
    EXPECT_NEAR(panel.x + panel.width * 0.5f, shape.x * 0.5f, 1.0f);
    EXPECT_LT(panel.y + panel.height, gold.y) << "the tallest panel leaves the counter free";
    ui.ShowHrUI(false);

    ui.ShowManagerUI(true);
    Frame();
    ExpectOnScreen("Canvas/InGame/ManagerPanel", shape);
    for (const char* row : manager) {
      ExpectOnScreen(std::string("Canvas/InGame/ManagerPanel/") + row, shape);
      ExpectOnScreen(std::string("Canvas/InGame/ManagerPanel/") + row + "/Button", shape);
    }
    const engine::PixelBuffer picture = OffscreenGame::Draw(*session, shape);
    OffscreenGame::Keep(picture, "shape_" + name + ".png");
    // What the rects say is what is drawn: the cream counter and a yellow buy button.
    const engine::UiRect buy = RectOf("Canvas/InGame/ManagerPanel/PlayerCapacity/Button");
    const glm::vec4 yellow = AverageColour(picture, int(buy.x + buy.width * 0.12f),
                                           int(buy.y + buy.height * 0.4f), 6, 6);
    EXPECT_GT(yellow.r, 200.0f);
    EXPECT_GT(yellow.g, 140.0f);
    EXPECT_LT(yellow.b, 110.0f);
    // Right of the number, inside the rounded edge: cream, with far more blue than sand.
    const glm::vec4 cream = AverageColour(picture, int(gold.x + gold.width * 0.9f),
                                          int(gold.y + gold.height * 0.45f), 4, 4);
    EXPECT_GT(cream.r, 220.0f);
    EXPECT_GT(cream.b, 185.0f);

    // Buy the capacity row by clicking its button where it is drawn on this shape.
    const char* row = manager[purchase % 2];
    const UpgradeType type = purchase % 2 ? UpgradeType::WorkerSpeed : UpgradeType::PlayerCapacity;
    ++purchase;
    const int level = user.GetUpgradeLevel(type);
    const int gold0 = user.GetGoldNuggets();
    const engine::UiRect button =
        RectOf(std::string("Canvas/InGame/ManagerPanel/") + row + "/Button");
    Click(button.center());
    EXPECT_EQ(user.GetUpgradeLevel(type), level + 1) << row << " was not bought";
    EXPECT_LT(user.GetGoldNuggets(), gold0);
    EXPECT_TRUE(ui.managerShown()) << "a purchase keeps the panel open";
    ui.ShowManagerUI(false);
  }
}

}  // namespace
}  // namespace island::test
