// A player on a phone with only a few hundred KB left: minutes of real play (the autopilot on
// the island) save every gold change and purchase, and the next start finds all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "bot/Autopilot.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "game/setup/StoredValues.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/support/FaultyVfs.h"

namespace island {
namespace {

using Type = engine::PreferenceStore::ValueType;

// Every key with its type and value, as text for the comparison's message.
std::map<std::string, std::string> Everything(engine::PreferenceStore& store) {
  std::map<std::string, std::string> all;
  for (const std::string& key : store.Keys()) {
    const Type type = store.TypeOf(key);
    all[key] = type == Type::kText ? "'" + store.GetString(key) + "'"
                                   : std::to_string(store.GetWideInt(key).value_or(-1));
  }
  return all;
}

TEST(FullDiskRun, MinutesOfPlayWithAFewHundredKilobytesFreeKeepEverythingTheyEarned) {
  engine::test::FaultyVfs vfs;
  engine::LogCapture log;
  testing::GameWorld world(1);
  world.dt = 1.0f / 30.0f;
  RunStats::Attach(world.scene());
  world.LoadIsland();
  vfs.LimitFreeSpace(300 * 1024);
  Autopilot bot(world.scene(), 1);
  int64_t leastFree = 300 * 1024;
  while (world.scene().time().time < 180) {
    bot.BeforeFrame();
    world.Step();
    leastFree = std::min(leastFree, vfs.FreeSpace());
  }
  RunStats& stats = world.scene().Service<RunStats>();
  ASSERT_GE(stats.spotsBought.size(), 3u) << "the run bought things";
  ASSERT_GT(stats.nuggetsCollected, 50) << "the run earned gold";
  EXPECT_FALSE(world.preferences().saveProblem());
  EXPECT_FALSE(world.preferences().HasUnsavedChanges());
  EXPECT_EQ(log.Count("cannot write"), 0) << log.text();
  // Minutes of game in a second of wall time outrun the background checkpoint, so the log may
  // reach the end of the disk; it is then cut back and the write goes through.
  RecordProperty("most_bytes_taken", std::to_string(300 * 1024 - leastFree));
  RecordProperty("log_cut_back", world.preferences().logsShrunk());
  RecordProperty("spots_bought", static_cast<int>(stats.spotsBought.size()));
  RecordProperty("nuggets_collected", stats.nuggetsCollected);
  RecordProperty("bytes_still_free", std::to_string(vfs.FreeSpace()));

  // Every key a played game stores has its row in the repair table.
  UserManager::Instance()->SaveWorld();  // the counts of what lies in the world, as on quitting
  const std::map<std::string, std::string> played = Everything(world.preferences());
  for (const auto& [key, value] : played)
    EXPECT_NE(StoredValues::RuleFor(key), nullptr) << key << " has no row in the repair table";

  world.Restart();
  EXPECT_EQ(Everything(world.preferences()), played);
}

}  // namespace
}  // namespace island
