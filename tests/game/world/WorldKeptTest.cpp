// What lies in the island's world outlives the game: the nuggets on the piles, the coconuts in
// the baskets and on the player's stack are there again after a restart. They change many
// times a second, so they reach the store in batches: within a second, and at once when the
// game goes to the background.
#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/UserManager.h"
#include "game/world/FactoryController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

class WorldKeptTest : public ::testing::Test {
 protected:
  void Start() {
    world.preferences().SetInt("game_tutorial", 1);
    world.stats();  // counting from the start
    world.LoadIsland();
    world.Step(2);
  }
  FactoryController& factory() { return world.Get<FactoryController>("StarterFactory"); }
  PlayerController& player() { return world.Get<PlayerController>("Player"); }
  void Give(int n) {
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(player().GrabCoconut(
          world.RestingCoconut(player().transform().position() + glm::vec3(0, 1, 0))));
    world.Run(0.3);  // the flights end
  }
  int Stored(const char* key) { return world.preferences().GetInt(key, 0); }

  testing::GameWorld world;
};

TEST_F(WorldKeptTest, PilesBasketsAndTheStackAreThereAgainAfterARestart) {
  Start();
  for (int i = 0; i < 5; ++i) factory().GiveGoldNugget();
  // Four coconuts into the starter factory's basket; the worker waits a second before it
  // takes the first, so all four are still in the basket.
  Give(4);
  // Inside the factory, on the basket's side, out of reach of the pile.
  world.Place(world.Find("Player"), factory().transform().position() + glm::vec3(-2, 0, 0));
  GameManager::Instance()->HandleTouchUp({540, 900});
  world.Run(0.4);
  ASSERT_EQ(factory().GetNumberOfCoconuts(), 4);
  ASSERT_TRUE(player().coconutStack().empty());
  world.Place(world.Find("Player"), {0, 0, 6});
  Give(3);
  ASSERT_EQ(factory().GetNumberOfNuggets(), 5);

  world.Restart();
  Start();
  EXPECT_EQ(factory().GetNumberOfNuggets(), 5);
  EXPECT_EQ(factory().GetNumberOfCoconuts(), 4);
  EXPECT_EQ(player().coconutStack().size(), 3u);
  for (const auto& c : player().coconutStack()) {
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parent(), &player().transform()) << "carried, not lying about";
  }
  // The kept basket is worked off as before: every coconut becomes a nugget.
  world.Place(world.Find("Player"), {0, 0, 6});
  world.Run(8.0);
  EXPECT_EQ(factory().GetNumberOfCoconuts(), 0);
  EXPECT_EQ(world.stats().nuggetsMade, 4);
  EXPECT_EQ(Stored("starter_factory-basket"), 0);
}

TEST_F(WorldKeptTest, ChangesReachTheStoreWithinASecondAndAtOnceOnGoingToTheBackground) {
  Start();
  Give(2);
  EXPECT_EQ(Stored(PlayerController::kStackKey), 0) << "not a commit per coconut";
  world.Run(UserManager::kWorldSaveSeconds);
  EXPECT_EQ(Stored(PlayerController::kStackKey), 2);

  factory().GiveGoldNugget();
  Give(1);
  EXPECT_EQ(Stored("starter_factory-nuggets"), 0);
  world.scene().SendAppPause(true);
  EXPECT_EQ(Stored("starter_factory-nuggets"), 1);
  EXPECT_EQ(Stored(PlayerController::kStackKey), 3);
  world.scene().SendAppPause(false);
}

TEST_F(WorldKeptTest, AKeptCountTheGameCannotUseIsRepaired) {
  world.preferences().SetString("starter_factory-nuggets", "lots");
  world.preferences().SetInt(PlayerController::kStackKey, 400);
  world.Restart();  // the next start of the game finds them
  Start();
  EXPECT_EQ(factory().GetNumberOfNuggets(), 0);
  EXPECT_EQ(player().coconutStack().size(), 0u)
      << "a count no stack can hold is damage: it gives nothing, not a full stack";
  EXPECT_EQ(world.preferences().GetInt(std::string(PlayerController::kStackKey) + ".original"),
            400);
  EXPECT_EQ(world.preferences().GetString("starter_factory-nuggets.original"), "lots");
}

}  // namespace
}  // namespace island
