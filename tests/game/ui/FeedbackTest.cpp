// The "+1" over collected nuggets and the coins that fly into a paid spot.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/progress/UserManager.h"
#include "game/ui/FeedbackController.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/PurchaseBurstController.h"
#include "game/world/SpotController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

// Steps the island world through game events and purchases and checks the short-lived visuals they
// leave: popups, flying coins and bursts. In the fixture, Collected sends an event into the scene,
// a step lets the game react, and Shown then reads back the active children of Feedback. A visual
// counts as gone once its object is inactive, whether or not the object still exists. The tests
// that need gold build their own world, since it has to be in the preferences before the island
// loads, and SetUp has already loaded this one.
class FeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.LoadIsland();
    world.Step(2);
  }
  void Collected(glm::vec3 at) {
    GameEvents::Tell(world.scene(), {.type = GameEvent::Type::NuggetCollected, .position = at});
  }
  // The popups showing now, with their texts.
  std::vector<const engine::Label*> Shown() {
    std::vector<const engine::Label*> out;
    for (const engine::Transform* p : world.Find("Feedback").transform().children()) {
      if (p->gameObject().activeSelf())
        out.push_back(p->gameObject().GetComponent<engine::Label>());
    }
    return out;
  }
  testing::GameWorld world;
};

TEST_F(FeedbackTest, ANuggetShowsPlusOneThatRisesFadesAndGoes) {
  ASSERT_TRUE(Shown().empty());
  Collected({3, 0, 4});
  world.Step();
  ASSERT_EQ(Shown().size(), 1u);
  const engine::Label* label = Shown()[0];
  EXPECT_EQ(label->text(), "+1");
  const float startY = label->transform().position().y;
  EXPECT_NEAR(label->transform().position().x, 3.0f, 1e-4f);
  EXPECT_GT(startY, 0.5f) << "over the nugget, not in the sand";
  world.Run(0.5);
  EXPECT_GT(label->transform().position().y, startY + 0.5f);
  EXPECT_LT(label->color.a, 1.0f);
  // This makes about 0.9 seconds since the event, so the popup must still be rising at 0.5 and be
  // over by now.
  world.Run(0.4);
  EXPECT_TRUE(Shown().empty()) << "gone when its rise is over";
}

TEST_F(FeedbackTest, NuggetsPickedUpTogetherShareOnePopupAndLaterOnesGetTheirOwn) {
  Collected({0, 0, 0});
  world.Step();
  // The first popup is already on screen, so these two have to raise its count: 1 + 2 gives "+3".
  Collected({0.3f, 0, 0});
  Collected({0.6f, 0, 0});
  world.Step();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0]->text(), "+3");
  world.Run(0.4);
  // The first popup is still rising after 0.4 seconds, but this nugget comes later and further
  // away, so it must not turn "+3" into "+4".
  Collected({5, 0, 0});
  world.Step();
  ASSERT_EQ(Shown().size(), 2u);
  // Counted by text, so the check does not depend on the order in which Shown returns the popups.
  int fresh = 0;
  for (const engine::Label* l : Shown()) fresh += l->text() == "+1";
  EXPECT_EQ(fresh, 1);
}

TEST(Feedback, PayingIntoASpotSendsCoinsFromTheCounterThatLandAndGo) {
  struct Case {
    int gold;
    int coins;  // most coins one payment sends: 6
  };
  // 3 gold sends one coin for each nugget, while 10 gold would send ten and is held at 6.
  for (const Case& c : {Case{3, 3}, Case{10, 6}}) {
    SCOPED_TRACE(c.gold);
    // Each case gets its own world, so gold already paid into the spot by the first cannot change
    // the second.
    testing::GameWorld fresh;
    fresh.preferences().SetInt("gold_nuggets", c.gold);
    fresh.LoadIsland();
    fresh.Step(2);
    // The first touch of a game closes the start overlay.
    fresh.Tap({540, 900});
    engine::GameObject& player = fresh.Find("Player");
    fresh.Place(player, fresh.Find("Spots/PalmSpot0").transform().position());
    fresh.Step(2);
    fresh.Press({540, 900});
    fresh.Step();
    fresh.Release({540, 900});
    // Coins need not all be in the air on the same step, so the peak over 30 steps is compared,
    // not one chosen moment.
    int most = 0;
    for (int i = 0; i < 30; ++i) {
      fresh.Step();
      int n = 0;
      for (const engine::Transform* coin : fresh.Find("Canvas/Coins").transform().children())
        n += coin->gameObject().activeSelf() ? 1 : 0;
      most = std::max(most, n);
    }
    EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 0) << "the gold went into the spot";
    EXPECT_EQ(most, c.coins);
    fresh.Run(1.0);
    for (const engine::Transform* coin : fresh.Find("Canvas/Coins").transform().children())
      EXPECT_FALSE(coin->gameObject().activeSelf());
  }
}

TEST(CoinPath, LeavesTheCounterAndLandsOnTheLabel) {
  const glm::vec2 from{540, 1800}, to{300, 600};
  EXPECT_EQ(FeedbackController::CoinPath(from, to, 0.0f), from);
  EXPECT_EQ(FeedbackController::CoinPath(from, to, 1.0f), to);
  float previous = glm::distance(from, to);
  // Summing 0.1f ten times lands just above 1, so the last point tried is about 0.9; the landing
  // itself is checked exactly above.
  for (float t = 0.1f; t <= 1.0f; t += 0.1f) {
    const float left = glm::distance(FeedbackController::CoinPath(from, to, t), to);
    EXPECT_LT(left, previous) << "always closer at t = " << t;
    previous = left;
  }
}

}  // namespace
}  // namespace island

namespace island {
namespace {

// A purchase bursts: confetti and coins thrown up over the spot just bought, confetti out of
// the button of the upgrade just raised; all of it from the pool made at start, and gone once
// the burst is over.
TEST(PurchaseBurst, ASpotBoughtAndAnUpgradeRaisedBurstAndClearUp) {
  testing::GameWorld world;
  world.preferences().SetInt("gold_nuggets", 500);
  world.StartIsland();
  PurchaseBurstController& bursts = world.Get<PurchaseBurstController>("Bursts");
  // Counts active and idle pieces alike, so the same number at the end shows that neither burst
  // added an object here.
  const size_t pool = world.Find("Bursts").transform().children().size();
  ASSERT_GT(pool, 0u);
  EXPECT_EQ(bursts.flying(), 0);

  const glm::vec3 spot = world.Find("Spots/PalmSpot0").transform().position();
  world.Place(world.Find("Player"), spot);
  world.Get<SpotController>("Spots/PalmSpot0").OnTouchUp();
  world.Step(12);
  EXPECT_GE(bursts.flying(), 16 + 6);
  float highest = 0;
  for (const engine::Transform* piece : world.Find("Bursts").transform().children()) {
    if (!piece->gameObject().activeSelf()) continue;
    // Height is left out of this distance: pieces may fly high but must stay within 4 units of the
    // spot sideways.
    EXPECT_LT(glm::distance(glm::vec2(piece->position().x, piece->position().z),
                            glm::vec2(spot.x, spot.z)),
              4.0f);
    highest = std::max(highest, piece->position().y);
  }
  EXPECT_GT(highest, 1.0f) << "thrown up over the spot";
  world.Run(1.5);
  EXPECT_EQ(bursts.flying(), 0);
  for (const engine::Transform* piece : world.Find("Bursts").transform().children())
    EXPECT_FALSE(piece->gameObject().activeSelf());

  InGameUIController::Instance()->ShowManagerUI(true);
  engine::GameObject& button = world.Find("Canvas/InGame/ManagerPanel/PlayerCapacity/Button");
  // The spot cost 10 of the 500 gold, and the 490 left covers the 100 for level 2. The panel has
  // to be open first for the tap to reach the button.
  ASSERT_TRUE(world.Tap(button));
  ASSERT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::PlayerCapacity), 2);
  world.Step(3);
  EXPECT_GE(bursts.flying(), 18);
  const glm::vec2 from = button.GetComponent<engine::RectTransform>()->screenRect().center();
  int near = 0;
  // Confetti from a button hangs directly under Canvas, not under Bursts, and shares that parent
  // with the rest of the interface, hence the filter by name.
  for (const engine::Transform* t : world.Find("Canvas").transform().children()) {
    if (t->gameObject().name() != "Confetti" || !t->gameObject().activeSelf()) continue;
    const glm::vec2 at = t->gameObject().GetComponent<engine::RectTransform>()->position();
    near += glm::distance(at, from) < 400.0f ? 1 : 0;
  }
  EXPECT_GE(near, 18) << "out of the button that was tapped";
  world.Run(1.5);
  EXPECT_EQ(bursts.flying(), 0);
  EXPECT_EQ(world.Find("Bursts").transform().children().size(), pool) << "nothing made since";
}

}  // namespace
}  // namespace island
