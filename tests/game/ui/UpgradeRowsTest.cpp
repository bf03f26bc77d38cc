// Upgrade rows: level and price texts, the buy button's look and state, the price table,
// the purchase with its sibling refresh, the maximum level and the refusals; bought through
// the event system as a finger would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/RecordingHaptics.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/core/IUpgradeListener.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UpgradeUIController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/ui/UiSceneText.h"

namespace island {
namespace {

using testing::UpgradeRow;

// Builds a small scene with one manager panel of three upgrade rows and checks what each row
// shows, sells and refuses. A test stores levels first, then calls Load with the gold and Open to
// show the panel; only then do the rows exist and read the store, so Row and the other lookups
// belong after Open. Purchases go through Tap, which sends pointer events, while some tests also
// call the row's handler directly. Restart clears the scene but keeps the store, which the tests
// use both for trying several cases and for checking that levels last.
class UpgradeRowsTest : public ::testing::Test {
 protected:
  // The manager panel with three rows, hidden until opened, as in the game.
  void Load(int gold) {
    // Stored before the scene loads, so the gold is in place when the first row works out whether
    // it can be paid for.
    world.preferences().SetInt("gold_nuggets", gold);
    // The rows are 200 high and placed 220 apart (-20, -240, -460), so they do not overlap and the
    // last ends at 660, inside the panel's 700. Overlapping rows could take each other's taps.
    // Types 0, 1 and 2 go with the stored levels of player capacity, worker speed and helper
    // speed.
    world.Load(R"({"objects": [
      {"name": "Managers", "components": [{"type": "UserManager"}, {"type": "GameManager"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "InGame", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]}, {"type": "InGameUIController", "managerUI": "Canvas/InGame/Panel",
          "hrUI": "Canvas/InGame/Other"}],
         "children": [
          {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0.5, 0],
            "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 120], "sizeDelta": [1000, 700]},
            {"type": "Image"}],
           "children": [)" +
               UpgradeRow("Capacity", 0, "Canvas/InGame/Panel", -20) + "," +
               UpgradeRow("Workers", 1, "Canvas/InGame/Panel", -240) + "," +
               UpgradeRow("HelperSpeed", 2, "Canvas/InGame/Panel", -460) + R"(]},
          {"name": "Other", "active": false}]}]}]})");
    // Lets the managers start, since Open and Gold reach them through Instance.
    world.Step();
  }
  void Open() { InGameUIController::Instance()->ShowManagerUI(true); }
  UpgradeUIController& Row(const std::string& name) {
    return world.Get<UpgradeUIController>("Canvas/InGame/Panel/" + name);
  }
  engine::Label& Info(const std::string& row) {
    return world.Get<engine::Label>("Canvas/InGame/Panel/" + row + "/Text_Info");
  }
  engine::Label& Price(const std::string& row) {
    return world.Get<engine::Label>("Canvas/InGame/Panel/" + row + "/Button/Price/Value/Text");
  }
  engine::Image& ButtonImage(const std::string& row) {
    return world.Get<engine::Image>("Canvas/InGame/Panel/" + row + "/Button");
  }
  engine::Button& Button(const std::string& row) {
    return world.Get<engine::Button>("Canvas/InGame/Panel/" + row + "/Button");
  }
  engine::Image& Coin(const std::string& row) {
    return world.Get<engine::Image>("Canvas/InGame/Panel/" + row + "/Button/Price/Coin");
  }
  // Whether the row is painted and switched for a purchase the player can pay for.
  void ExpectBuyable(const std::string& row, bool buyable) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ButtonImage(row).sprite(), buyable ? "Buttons/button_yellow" : "Buttons/button_gray");
    // The next line follows this pointer, so a missing picture has to stop here. ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(ButtonImage(row).spriteImage());
    // The loaded picture is named without its folder. Checking it as well as the sprite path shows
    // that the new path was really turned into a picture.
    EXPECT_EQ(ButtonImage(row).spriteImage()->name, buyable ? "button_yellow" : "button_gray");
    EXPECT_EQ(Button(row).interactable, buyable);
    EXPECT_FLOAT_EQ(Coin(row).color.a, buyable ? 1.0f : 0.4f);
    EXPECT_FLOAT_EQ(Price(row).color.a, buyable ? 1.0f : 0.4f);
  }
  // A finger's tap on the row's buy button, through the event system.
  void Tap(const std::string& row) {
    glm::vec2 at;
    // Fills in a screen position at which a touch hits this button. A disabled button must still
    // have one, as the refusal tests tap it too.
    ASSERT_TRUE(
        world.scene().Service<engine::EventSystem>().FindTapPoint(Button(row).gameObject(), at))
        << row;
    world.scene().input().PushPointer({engine::PointerEvent::Type::Down, at, 0});
    // Down and up are handled in separate frames, as with a real finger.
    world.Step();
    world.scene().input().PushPointer({engine::PointerEvent::Type::Up, at, 0});
    world.Step();
  }
  int Gold() { return UserManager::Instance()->GetGoldNuggets(); }
  // A missing key reads as level 1, the level every upgrade starts at, so a 1 here does not prove
  // that anything was stored.
  int StoredLevel(const char* key) { return world.preferences().GetInt(key, 1); }

  testing::GameWorld world;  // its set-up gives the scene the game's button pictures
};

TEST_F(UpgradeRowsTest, AFreshRowOffersLevelTwoForAHundred) {
  // Both sides of the limit: 99 is one short, 100 is exactly enough and must already allow the
  // purchase.
  for (int gold : {99, 100}) {
    SCOPED_TRACE(gold);
    // Clears the scene of the previous round, so that paths and Instance lead to the newly loaded
    // one.
    world.Restart();
    Load(gold);
    Open();
    EXPECT_EQ(Info("Capacity").text(), "Lvl 1<size=40>/10</size>");
    // The level text carries a size tag for the smaller "/10"; plainText gives what the player
    // reads, without the tag.
    EXPECT_EQ(Info("Capacity").plainText(), "Lvl 1/10");
    EXPECT_EQ(Price("Capacity").text(), "100");
    EXPECT_EQ(Row("Capacity").GetNextUpgradePrice(), 100);
    ExpectBuyable("Capacity", gold >= 100);
  }
}

TEST_F(UpgradeRowsTest, PriceTableByLevel) {
  // The price of leaving a level is at index level - 1: going from 1 to 2 costs 100, from 9 to 10
  // costs 750. Ten levels therefore need nine prices.
  const int prices[] = {100, 120, 160, 200, 250, 300, 400, 500, 750};
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    world.Restart();
    // Has to come before Load and Open, as the row picks up its level when it first appears.
    world.preferences().SetInt("worker_speed_level", level);
    // Exactly the price, so every level also checks that gold equal to the price is enough.
    Load(prices[level - 1]);
    Open();
    EXPECT_EQ(Row("Workers").GetNextUpgradePrice(), prices[level - 1]);
    EXPECT_EQ(Price("Workers").text(), std::to_string(prices[level - 1]))
        << "a plain number, not the short form";
    EXPECT_EQ(Info("Workers").text(), "Lvl " + std::to_string(level) + "<size=40>/10</size>");
    ExpectBuyable("Workers", true);
  }
}

TEST_F(UpgradeRowsTest, OpeningThePanelShowsWhatTheGoldCovers) {
  world.preferences().SetInt("worker_speed_level", 3);  // 160
  world.preferences().SetInt("helper_speed_level", 2);  // 120
  // Each row is judged alone against the full 150: the 100 and the 120 are both offered although
  // they could not both be paid.
  Load(150);
  Open();
  ExpectBuyable("Capacity", true);     // 100
  ExpectBuyable("Workers", false);     // 160
  ExpectBuyable("HelperSpeed", true);  // 120
  EXPECT_EQ(Price("Workers").text(), "160");
}

TEST_F(UpgradeRowsTest, BuyingPaysRaisesTheLevelAndRefreshesTheSiblings) {
  world.preferences().SetInt("worker_speed_level", 3);
  // Enough for Capacity at 100 and also for Workers at 160, so the purchase below is what turns
  // Workers grey.
  Load(250);
  Open();
  // Clears the count after opening, so that only the purchase is measured.
  world.haptics().Reset();
  Tap("Capacity");
  EXPECT_EQ(Gold(), 150);
  EXPECT_EQ(StoredLevel("player_capacity_level"), 2);
  EXPECT_EQ(Row("Capacity").level(), 2);
  EXPECT_EQ(Info("Capacity").text(), "Lvl 2<size=40>/10</size>");
  EXPECT_EQ(Price("Capacity").text(), "120");
  // 250 - 100 leaves 150, which still covers the new price of 120.
  ExpectBuyable("Capacity", true);
  ExpectBuyable("Workers", false);  // 160 > 150 now
  EXPECT_EQ(Row("Workers").level(), 3) << "a sibling keeps its own level";
  EXPECT_EQ(world.haptics().pulses(), 1) << "the payment gives none, the level rise one";
}

// Notes the level each upgrade had reached when the listener heard of it.
struct LevelListener : IUpgradeListener {
  // Reads the level during the call rather than later, so the list shows that the manager had
  // already raised it when it told its listeners.
  void OnUpgrade(UpgradeType type) override {
    heard.push_back(UserManager::Instance()->GetUpgradeLevel(type));
  }
  std::vector<int> heard;
};

TEST_F(UpgradeRowsTest, LevelByLevelToTheMaximum) {
  // The nine prices add up to 2780, so 2785 buys every level and leaves 5.
  Load(100 + 120 + 160 + 200 + 250 + 300 + 400 + 500 + 750 + 5);
  LevelListener listener;
  UserManager::Instance()->RegisterUpgradeListener(&listener);
  Open();
  int gold = Gold();
  const int prices[] = {100, 120, 160, 200, 250, 300, 400, 500, 750};
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    Tap("HelperSpeed");
    gold -= prices[level - 1];
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(StoredLevel("helper_speed_level"), level + 1);
    // One call per purchase, neither skipped nor repeated. It is an ASSERT because back() below
    // needs a list that is not empty.
    ASSERT_EQ(listener.heard.size(), static_cast<size_t>(level));
    EXPECT_EQ(listener.heard.back(), level + 1);
  }
  // At ten the row sells nothing more: it says so, shows no price and cannot be tapped.
  EXPECT_EQ(Row("HelperSpeed").level(), 10);
  // Searched in the plain text, so the wording and the tags around "MAX" may change.
  EXPECT_NE(Info("HelperSpeed").plainText().find("MAX"), std::string::npos)
      << Info("HelperSpeed").text();
  EXPECT_EQ(Price("HelperSpeed").text(), "");
  EXPECT_FALSE(Button("HelperSpeed").interactable);
  EXPECT_EQ(ButtonImage("HelperSpeed").sprite(), "Buttons/button_gray");
  // The coin's object is switched off at the maximum, unlike a row that is merely too dear, where
  // it is only dimmed to 0.4.
  EXPECT_FALSE(Coin("HelperSpeed").gameObject().activeInHierarchy());
  Tap("HelperSpeed");
  Row("HelperSpeed").DidTapBuyButton();  // even a click that gets past the button
  // The gold alone could not tell a refusal for the maximum from one for the price, so level and
  // listener are checked as well.
  EXPECT_EQ(Gold(), 5);
  EXPECT_EQ(StoredLevel("helper_speed_level"), 10);
  EXPECT_EQ(listener.heard.size(), 9u);
  // Reopened after a restart, the row is still at the maximum.
  world.Restart();
  // Load writes only the gold, so the level of 10 comes from the store. 1000 is more than any
  // price, so the button can only be disabled because of the maximum.
  Load(1000);
  Open();
  EXPECT_EQ(Row("HelperSpeed").level(), 10);
  EXPECT_FALSE(Button("HelperSpeed").interactable);
}

TEST_F(UpgradeRowsTest, APurchaseThePlayerCannotPayForIsRefused) {
  Load(99);
  Open();
  world.haptics().Reset();
  // Two separate guards are tried in turn: the disabled button, then the handler's own check for a
  // click that arrives some other way.
  Tap("Capacity");                    // the button is disabled: the tap goes nowhere
  Row("Capacity").DidTapBuyButton();  // and the handler itself refuses too
  EXPECT_EQ(Gold(), 99);
  EXPECT_EQ(StoredLevel("player_capacity_level"), 1);
  EXPECT_EQ(Row("Capacity").level(), 1);
  // A refusal must not be felt either, as the pulse belongs to a level that really rises.
  EXPECT_EQ(world.haptics().pulses(), 0);
  ExpectBuyable("Capacity", false);
}

TEST_F(UpgradeRowsTest, ARowReadsTheStoredLevelWhenItsPanelFirstOpens) {
  Load(500);
  // Raised elsewhere before the panel was ever shown (the rows did not exist yet).
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::PlayerCapacity);
  Open();
  // Had the row kept a level from the time of loading, this would be 1 and the price 100.
  EXPECT_EQ(Row("Capacity").level(), 2);
  EXPECT_EQ(Price("Capacity").text(), "120");
}

TEST_F(UpgradeRowsTest, ClosingThePanelRefreshesNothing) {
  Load(500);
  Open();
  InGameUIController::Instance()->ShowManagerUI(false);
  EXPECT_FALSE(world.Find("Canvas/InGame/Panel").activeSelf());
  // Leaves 50, less than the 100 the row asks, while the button still has the state it got with
  // 500.
  UserManager::Instance()->AddGoldNuggets(-450);
  // Closing a panel that is already closed must not refresh it either; the opening below is what
  // brings the button up to date.
  InGameUIController::Instance()->ShowManagerUI(false);
  EXPECT_TRUE(Button("Capacity").interactable) << "stale until the panel opens again";
  Open();
  EXPECT_FALSE(Button("Capacity").interactable);
}

}  // namespace
}  // namespace island

namespace island {
namespace {

// The island's HR panel: the helper upgrades wait for the first helper, a tap on a row that
// cannot buy answers with a shake (and the refused event the sound table plays), and a hire
// leaves the panel open with the helper rows now on sale.
TEST(IslandHrPanel, HelperRowsWaitForAHelperRefusalsAnswerAndAHireKeepsThePanelOpen) {
  testing::GameWorld world;
  world.preferences().SetInt("gold_nuggets", 1000);
  world.StartIsland();
  int refused = 0;
  world.scene().Service<GameEvents>().Listen([&](const GameEvent& e) {
    if (e.type == GameEvent::Type::PurchaseRefused) ++refused;
  });
  world.Place(world.Find("Player"), world.Find("HRZone").transform().position());
  world.Step(2);
  InGameUIController& hud = *InGameUIController::Instance();
  ASSERT_TRUE(hud.hrShown());
  const std::string panel = "Canvas/InGame/HRPanel/";
  engine::GameObject& speedButton = world.Find(panel + "HelperSpeed/Button");
  EXPECT_FALSE(speedButton.GetComponent<engine::Button>()->interactable)
      << "no helper to speed up, whatever the gold";
  EXPECT_NE(world.Get<engine::Label>(panel + "HelperSpeed/Text_Info")
                .text()
                .find(UpgradeUIController::kNeedsHelperText),
            std::string::npos);

  auto* rect = speedButton.GetComponent<engine::RectTransform>();
  const glm::vec2 rest = rect->anchoredPosition;
  ASSERT_TRUE(world.Tap(speedButton));
  EXPECT_EQ(refused, 1);
  float moved = 0;
  for (int i = 0; i < 10; ++i) {
    world.Step();
    moved = std::max(moved, std::abs(rect->anchoredPosition.x - rest.x));
  }
  EXPECT_GT(moved, 5.0f) << "the button shakes";
  world.Run(UpgradeUIController::kShakeSeconds);
  EXPECT_EQ(rect->anchoredPosition, rest) << "and comes back to rest";
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 1000);
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::HelperSpeed), 1);

  ASSERT_TRUE(world.Tap(world.Find(panel + "HelperHire/Button")));
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::HelperHire), 2);
  EXPECT_TRUE(hud.hrShown()) << "the panel stays open after a hire";
  EXPECT_TRUE(speedButton.GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(world.Get<engine::Label>(panel + "HelperSpeed/Text_Info").text(),
            "Lvl 1<size=40>/10</size>");
  ASSERT_TRUE(world.Tap(speedButton));
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::HelperSpeed), 2);
  EXPECT_EQ(refused, 1);
}

}  // namespace
}  // namespace island
