#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Scene;
}

namespace island {

/// Something that happened in a game, told to whoever listens (the run report, the
/// autopilot's record). The game says what happened and never knows who hears it.
struct GameEvent {
  enum class Type {
    GoldEarned,        ///< `amount` gold gained (1 or more)
    SpotBought,        ///< the last gold paid into spot `index` of type `spot`
    UpgradeBought,     ///< `upgrade` raised to level `amount`
    CoconutDelivered,  ///< a factory took in a coconut
    NuggetCollected,   ///< a character picked up a gold nugget at `position`
    SpotPaid,          ///< `amount` gold paid into spot `index` of type `spot`, whose price
                       ///< label stands at `position`
  };
  Type type;
  int amount = 0;
  SpotType spot = SpotType::Coconut;
  int index = 0;
  UpgradeType upgrade = UpgradeType::PlayerCapacity;
  glm::vec3 position{0.0f};  ///< where it happened, world units (for events that say so)
};

/// The scene's one hook for game events (Scene::Service): listeners added once, told every
/// event in the order they were added, at the moment it happens.
class GameEvents {
 public:
  using Listener = std::function<void(const GameEvent&)>;

  explicit GameEvents(engine::Scene&) {}

  /// Adds a listener for every event from now on; it stays for the scene's life.
  void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Tells every listener of `scene`'s hook about `event` (nothing when nobody listens).
  static void Tell(engine::Scene& scene, const GameEvent& event);

 private:
  std::vector<Listener> listeners_;
};

}  // namespace island
