// The run's record listens to the game's events; the game never counts for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/core/GameEvents.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

TEST(GameEventsTest, ListenersHearEveryEventInTheOrderTheyCame) {
  engine::Scene scene;
  GameEvents::Tell(scene, {GameEvent::Type::NuggetCollected});  // nobody listens: nothing
  EXPECT_EQ(scene.FindService<GameEvents>(), nullptr) << "telling makes no hook";

  std::vector<std::string> heard;
  GameEvents& events = scene.Service<GameEvents>();
  events.Listen([&](const GameEvent& e) {
    heard.push_back("first " + std::to_string(e.amount));
    // One who starts listening now hears from the next event on.
    if (heard.size() == 1) {
      events.Listen(
          [&](const GameEvent& later) { heard.push_back("late " + std::to_string(later.amount)); });
    }
  });
  events.Listen([&](const GameEvent& e) { heard.push_back("second " + std::to_string(e.amount)); });
  GameEvents::Tell(scene, {GameEvent::Type::GoldEarned, 1});
  GameEvents::Tell(scene, {GameEvent::Type::GoldEarned, 2});
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "late 1", "first 2", "second 2",
                                             "late 2"}));
}

constexpr const char* kStoreScene =
    R"({"objects": [{"name": "Managers", "components": [{"type": "UserManager"}]}]})";

TEST(RunStatsTest, TheRecordCountsWhatTheGameTellsOnceFromItsStart) {
  {
    // The game keeps no record of its own: a scene nobody attached one to has none.
    testing::GameWorld quiet;
    quiet.Load(kStoreScene);
    UserManager::Instance()->AddGoldNuggets(3);
    EXPECT_EQ(quiet.scene().FindService<RunStats>(), nullptr);
  }
  testing::GameWorld world;
  RunStats& stats = RunStats::Attach(world.scene());
  EXPECT_EQ(&RunStats::Attach(world.scene()), &stats) << "attached twice, counted once";
  world.Load(kStoreScene);
  EXPECT_EQ(stats.goldEarned, 20) << "the starting gold is the first gold earned";

  world.Run(1.0);
  UserManager& user = *UserManager::Instance();
  user.AddGoldNuggets(-15);  // spending is no gain
  user.AddGoldNuggets(3);
  user.IncrementUpgradeLevel(UpgradeType::WorkerSpeed);
  EXPECT_EQ(stats.goldEarned, 23);
  ASSERT_EQ(stats.upgradesBought.size(), 1u);
  EXPECT_EQ(stats.upgradesBought[0].type, UpgradeType::WorkerSpeed);
  EXPECT_EQ(stats.upgradesBought[0].level, 2);
  EXPECT_NEAR(stats.upgradesBought[0].time, 1.0, 0.02);
}

}  // namespace
}  // namespace island
