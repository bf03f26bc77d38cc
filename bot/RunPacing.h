#pragma once

#include <nlohmann/json.hpp>

namespace island {

class RunStats;

/// The pacing of a run, measured from its purchases: when the first nugget and the first
/// purchase came, the longest wait between two purchases, and when the last spot and the
/// last upgrade level were bought. This is what the island's prices are tuned against.
class RunPacing {
 public:
  /// The figures as JSON (game seconds). `firstNugget` is -1 when none came; the two "all"
  /// times are null unless every spot was bought and every upgrade reached its maximum.
  static nlohmann::json Measure(const RunStats& stats, double firstNugget, bool allSpotsBought,
                                bool allUpgradesDone);
};

}  // namespace island
