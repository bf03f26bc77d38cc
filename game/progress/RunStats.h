#pragma once

#include <vector>

#include "game/core/SharedTypes.h"

namespace engine {
class Scene;
}

namespace island {

struct GameEvent;

/// Counts what happened in a run, for the run report and the autopilot: purchases with their
/// game time, coconuts delivered (and the fullest basket), nuggets collected. It listens to the
/// scene's game events; the game itself never counts for it.
class RunStats {
 public:
  explicit RunStats(engine::Scene& scene) : scene_(scene) {}

  /// The scene's record (Scene::Service), listening to its game events from now on; call it
  /// before the game's content loads so the record misses nothing. Once is enough.
  static RunStats& Attach(engine::Scene& scene);
  /// Counts one event at the scene's current game time.
  void Count(const GameEvent& event);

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
  int maxBasket = 0;          ///< Most coconuts one factory's basket held at once.
  int nuggetsCollected = 0;
  int coconutsGrown = 0;     ///< Grown by palms.
  int nuggetsMade = 0;       ///< Put out by factories.
  long long goldEarned = 0;  ///< Gold gained (positive amounts only).

 private:
  engine::Scene& scene_;
  bool listening_ = false;
};

}  // namespace island
