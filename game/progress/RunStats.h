#pragma once

#include <vector>

#include "game/core/SharedTypes.h"

namespace engine {
class Scene;
}

namespace island {

/// Counts what happened in a run, for the run report and the autopilot: purchases with their
/// game time, coconuts delivered, nuggets collected. Kept per scene (Scene::Service).
class RunStats {
 public:
  explicit RunStats(engine::Scene&) {}

  struct SpotBought {
    SpotType type;
    int index;
    double time;  ///< Game seconds.
  };
  struct UpgradeBought {
    UpgradeType type;
    int level;    ///< The level reached.
    double time;  ///< Game seconds.
  };

  std::vector<SpotBought> spotsBought;
  std::vector<UpgradeBought> upgradesBought;
  int coconutsDelivered = 0;  ///< Taken in by factories.
  int nuggetsCollected = 0;
  long long goldEarned = 0;  ///< Gold gained (positive amounts only).
};

}  // namespace island
