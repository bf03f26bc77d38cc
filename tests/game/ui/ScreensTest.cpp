// The screen switcher, the in-game gold label and panels, and the two small screens.
#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Label.h"
#include "game/progress/UserManager.h"
#include "game/ui/GameOverUIController.h"
#include "game/ui/HomeLoadingUIController.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeUIController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/ui/UiSceneText.h"

namespace island {
namespace {

// Four screens; the in-game one carries the gold label and a manager panel with a row on it,
// a second row below a hidden group, and a row one level further down.
constexpr const char* kScreens = R"({"objects": [
  {"name": "Managers", "components": [{"type": "UserManager"},
    {"type": "UIController", "tutoUI": "Tuto", "homeUI": "Home", "inGameUI": "InGame", "gameOverUI": "Over"}]},
  {"name": "Tuto", "active": false, "components": [{"type": "TutorialUIController"}],
   "children": [{"name": "Hint"}, {"name": "Hand", "active": false}]},
  {"name": "Home", "active": false},
  {"name": "InGame", "active": false, "components": [{"type": "InGameUIController", "goldText": "InGame/Gold",
     "managerUI": "InGame/Manager", "hrUI": "InGame/HR"}],
   "children": [{"name": "Gold", "components": [{"type": "Label"}]},
                {"name": "Manager", "active": false, "children": [ROWS]},
                {"name": "HR", "active": false}]},
  {"name": "Over", "active": false}]})";

// Fills the ROWS placeholder with three upgrade rows: Capacity directly on the panel, Workers
// below the inactive "Hidden", Speed below the active "Group". Each row is given the full path of
// its parent, because its button finds its click target by that path.
std::string Screens() {
  std::string text = kScreens;
  const std::string rows = testing::UpgradeRow("Capacity", 0, "InGame/Manager", 0) +
                           R"(, {"name": "Hidden", "active": false, "children": [)" +
                           testing::UpgradeRow("Workers", 1, "InGame/Manager/Hidden", 0) + R"(]},
                           {"name": "Group", "children": [)" +
                           testing::UpgradeRow("Speed", 2, "InGame/Manager/Group", 0) + "]}";
  // The placeholder is four characters long and must stay in kScreens: without it find returns
  // npos and replace throws.
  text.replace(text.find("ROWS"), 4, rows);
  return text;
}

// Starts each test with the four screens hidden and only "Managers" active. The step in SetUp lets
// the managers start before a test reaches them through Instance.
class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load(Screens());
    world.Step();
  }
  UIController& ui() { return *UIController::Instance(); }
  bool Active(const char* path) { return world.Find(path).activeSelf(); }
  const std::string& GoldText() { return world.Get<engine::Label>("InGame/Gold").text(); }

  testing::GameWorld world;
};

TEST_F(ScreensTest, TheInGameScreenRewritesTheGoldEitherWay) {
  // Written straight into the store while the game runs, so the label can only be right if the
  // gold is read anew when the screen is switched. 1234 is shortened to "1.23K"; the 7 below stays
  // a plain number.
  world.preferences().SetInt("gold_nuggets", 1234);
  ui().ShowInGameUI(true);
  EXPECT_TRUE(Active("InGame"));
  EXPECT_EQ(GoldText(), "1.23K");
  world.preferences().SetInt("gold_nuggets", 7);
  // Hiding rewrites the label as well, which is why the text is checked on a screen that is
  // already off.
  ui().ShowInGameUI(false);
  EXPECT_FALSE(Active("InGame"));
  EXPECT_EQ(GoldText(), "7");
}

TEST_F(ScreensTest, GameOverHidesTheGameAndLeavingItShowsHome) {
  ui().ShowInGameUI(true);
  // Showing game over switches the in-game screen off but leaves Home alone; only leaving game
  // over brings Home up.
  ui().ShowGameOverUI(true);
  EXPECT_FALSE(Active("InGame"));
  EXPECT_TRUE(Active("Over"));
  EXPECT_FALSE(Active("Home"));
  ui().ShowGameOverUI(false);
  EXPECT_FALSE(Active("Over"));
  EXPECT_TRUE(Active("Home"));
  EXPECT_FALSE(Active("InGame")) << "leaving game over does not bring the game back";
  ui().ShowHomeUI(false);
  EXPECT_FALSE(Active("Home"));
}

TEST_F(ScreensTest, TheTutorialIsWholeWhetherShownOrHidden) {
  for (bool show : {true, false, true}) {
    // Hint is switched off by hand before each call, and Hand starts inactive in the scene. Both
    // must come back on even when the tutorial is being hidden; Active looks at the object's own
    // flag, so a child can be on below a hidden parent.
    world.Find("Tuto/Hint").SetActive(false);
    ui().ShowTutoUI(show);
    EXPECT_EQ(Active("Tuto"), show);
    EXPECT_TRUE(Active("Tuto/Hint"));
    EXPECT_TRUE(Active("Tuto/Hand"));
  }
}

TEST_F(ScreensTest, OpeningAPanelRefreshesTheRowsOnItsActivePart) {
  // Gold has no bearing on the level texts checked here: Capacity has no stored level and shows 1,
  // Speed shows the stored 3 although its next level costs more than 150.
  world.preferences().SetInt("gold_nuggets", 150);
  world.preferences().SetInt("helper_speed_level", 3);  // 160
  ui().ShowInGameUI(true);  // the in-game screen's behaviour exists once the screen is first shown
  InGameUIController& hud = *InGameUIController::Instance();
  hud.ShowManagerUI(true);
  EXPECT_TRUE(hud.managerShown());
  auto& capacity = world.Get<engine::Label>("InGame/Manager/Capacity/Text_Info");
  auto& speed = world.Get<engine::Label>("InGame/Manager/Group/Speed/Text_Info");
  // This label starts without text, so an empty string afterwards shows that the refresh never
  // reached the row.
  auto& workers = world.Get<engine::Label>("InGame/Manager/Hidden/Workers/Text_Info");
  EXPECT_EQ(capacity.text(), "Lvl 1<size=40>/10</size>");
  EXPECT_EQ(speed.text(), "Lvl 3<size=40>/10</size>");
  EXPECT_EQ(workers.text(), "") << "rows under an inactive object are not refreshed";
  EXPECT_TRUE(world.Get<UpgradeUIController>("InGame/Manager/Capacity").isLive());

  // Closing refreshes nothing; the next opening recomputes against the gold of then.
  capacity.SetText("stale");
  // The hand-written "stale" has to survive the closing and be replaced by the next opening, which
  // tells the two calls apart.
  hud.ShowManagerUI(false);
  EXPECT_FALSE(hud.managerShown());
  EXPECT_EQ(capacity.text(), "stale");
  hud.ShowManagerUI(true);
  EXPECT_EQ(capacity.text(), "Lvl 1<size=40>/10</size>");
  hud.ShowHrUI(true);
  EXPECT_TRUE(hud.hrShown());
  hud.ShowHrUI(false);
  EXPECT_FALSE(hud.hrShown());
}

TEST_F(ScreensTest, MissingScreensAreSkipped) {
  // The scene from SetUp has to go first: its UIController would remain the instance, and the bare
  // one loaded here would remove itself as a duplicate.
  world.Restart();
  world.Load(
      R"({"objects": [{"name": "Managers", "components": [{"type": "UserManager"}, {"type": "UIController"},
                {"type": "InGameUIController"}, {"type": "HomeLoadingUIController"}]}]})");
  // None of these components has a screen, panel or label configured, so each call below has to
  // pass over what it cannot find.
  UIController& bare = *UIController::Instance();
  bare.ShowTutoUI(true);
  bare.ShowHomeUI(true);
  bare.ShowInGameUI(true);
  bare.ShowGameOverUI(true);
  bare.ShowGameOverUI(false);
  bare.UpdateInGameGoldText();
  InGameUIController& hud = *InGameUIController::Instance();
  hud.UpdateGoldText();
  hud.ShowManagerUI(true);
  hud.ShowHrUI(true);
  // The shown state follows the panel itself, not the last request: with no panel, asking for it
  // leaves this false.
  EXPECT_FALSE(hud.managerShown());
  world.Get<HomeLoadingUIController>("Managers").UpdateText("Loading...");
  // Mostly a sign of having got here: the calls above ended without a crash and did not switch off
  // the object carrying the controllers.
  EXPECT_TRUE(world.Find("Managers").activeSelf());
}

TEST_F(ScreensTest, ASecondScreenSwitcherRemovesItself) {
  // This load adds to the running scene, so "Managers" from SetUp is still there and its switcher
  // came first.
  world.Load(R"({"objects": [{"name": "Another", "components": [{"type": "UIController"}]}]})");
  // The duplicate's object is gone once this step is over; the whole object is removed, not just
  // its component.
  world.Step();
  EXPECT_EQ(world.scene().Find("Another"), nullptr);
  EXPECT_EQ(&UIController::Instance()->gameObject(), &world.Find("Managers"));
}

TEST_F(ScreensTest, TheLoadingTitleIsFoundOnFirstUse) {
  // "Loading" names no label, so the one at Main/Title below it is used. "Configured" names
  // "Other", and the named label wins over its own Main/Title, which has to stay empty.
  world.Load(
      R"({"objects": [{"name": "Loading", "components": [{"type": "HomeLoadingUIController"}],
                "children": [{"name": "Main", "children": [{"name": "Title", "components": [{"type": "Label"}]}]}]},
               {"name": "Configured", "components": [{"type": "HomeLoadingUIController", "infosText": "Other"}],
                "children": [{"name": "Main", "children": [{"name": "Title", "components": [{"type": "Label"}]}]}]},
               {"name": "Other", "components": [{"type": "Label"}]}]})");
  world.Get<HomeLoadingUIController>("Loading").UpdateText("Welcome back");
  EXPECT_EQ(world.Get<engine::Label>("Loading/Main/Title").text(), "Welcome back");
  world.Get<HomeLoadingUIController>("Configured").UpdateText("Hello");
  EXPECT_EQ(world.Get<engine::Label>("Other").text(), "Hello");
  EXPECT_EQ(world.Get<engine::Label>("Configured/Main/Title").text(), "");
}

// Built without a scene, so these are the defaults of the class itself. Bytes map to the range 0
// to 1 by dividing by 255: a red of 229 becomes about 0.898.
TEST(GameOverUIController, FixedOpaqueColours) {
  GameOverUIController screen;
  EXPECT_EQ(screen.victoryColor, engine::Color::FromBytes(236, 226, 54));
  EXPECT_EQ(screen.defeatColor, engine::Color::FromBytes(229, 27, 44));
  EXPECT_FLOAT_EQ(screen.victoryColor.a, 1.0f);
  EXPECT_FLOAT_EQ(screen.defeatColor.r, 229 / 255.0f);
}

}  // namespace
}  // namespace island
