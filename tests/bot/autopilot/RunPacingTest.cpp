/*
 * Checks the pacing figures that RunPacing::Measure derives from purchase times. The tests fill a
 * RunStats by hand on an empty scene, so no game is played and each expected number can be worked
 * out from the times given.
 */
#include <gtest/gtest.h>

#include "bot/RunPacing.h"
#include "engine/core/Scene.h"
#include "game/progress/RunStats.h"

namespace island {
namespace {

TEST(RunPacingTest, TheLongestGapCountsTheWaitBeforeTheFirstPurchase) {
  engine::Scene scene;
  RunStats stats(scene);
  struct Case {
    std::vector<double> spots, upgrades;
    double gap;
  };
  // In the third case the purchases fall at 10, 50 and 200, so the waits are 10, 40 and 150. In
  // the last they are 100, 120 and 400 once sorted, with waits of 100, 20 and 280.
  const Case cases[] = {
      {{}, {}, 0},
      {{30}, {}, 30},            // only the wait for the first
      {{10, 200}, {50}, 150},    // spots and upgrades interleave
      {{400}, {100, 120}, 280},  // sorted before measuring
  };
  for (const Case& c : cases) {
    // One RunStats serves all cases, so the purchases of the case before must go first.
    stats.spotsBought.clear();
    stats.upgradesBought.clear();
    for (double t : c.spots) stats.spotsBought.push_back({SpotType::Coconut, 0, t});
    for (double t : c.upgrades) stats.upgradesBought.push_back({UpgradeType::WorkerSpeed, 2, t});
    const nlohmann::json j = RunPacing::Measure(stats, 12.5, false, false);
    EXPECT_DOUBLE_EQ(j["longest_gap_between_purchases"].get<double>(), c.gap);
    EXPECT_EQ(j["purchases"].get<size_t>(), c.spots.size() + c.upgrades.size());
  }
}

TEST(RunPacingTest, CompletionTimesAreGivenOnlyWhenEverythingWasBought) {
  engine::Scene scene;
  RunStats stats(scene);
  stats.spotsBought = {{SpotType::Coconut, 0, 5}, {SpotType::Factory, 1, 90}};
  stats.upgradesBought = {{UpgradeType::HelperHire, 2, 60}, {UpgradeType::HelperHire, 3, 300}};
  // A first nugget time of -1 stands for none and must come out as null. The two flags say whether
  // all spots and all upgrades were bought.
  const nlohmann::json none = RunPacing::Measure(stats, -1, false, false);
  EXPECT_TRUE(none["first_nugget"].is_null());
  EXPECT_TRUE(none["all_spots_bought"].is_null());
  EXPECT_TRUE(none["all_upgrades_done"].is_null());
  EXPECT_DOUBLE_EQ(none["first_purchase"].get<double>(), 5);
  // With both flags set, each completion time is that of the last purchase of its kind: 90 for the
  // spots, 300 for the upgrades.
  const nlohmann::json all = RunPacing::Measure(stats, 14, true, true);
  EXPECT_DOUBLE_EQ(all["first_nugget"].get<double>(), 14);
  EXPECT_DOUBLE_EQ(all["all_spots_bought"].get<double>(), 90);
  EXPECT_DOUBLE_EQ(all["all_upgrades_done"].get<double>(), 300);
}

}  // namespace
}  // namespace island
