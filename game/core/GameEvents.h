#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Scene;
}

namespace island {

/// Something that happened in a game, told to whoever listens (the run report, the
/// autopilot's record, the sounds the scene binds to events). The game says what happened and
/// never knows who hears it, nor what it should sound like.
struct GameEvent {
  enum class Type {
    GoldEarned,        ///< `amount` gold gained (1 or more)
    SpotBought,        ///< the last gold paid into spot `index` of type `spot`, at `position`
    UpgradeBought,     ///< `upgrade` raised to level `amount`
    CoconutDelivered,  ///< a factory took in a coconut; `amount`: its basket now
    NuggetCollected,   ///< a character picked up a gold nugget at `position`
    SpotPaid,          ///< `amount` gold paid into spot `index` of type `spot`, whose price
                       ///< label stands at `position`
    CoconutPicked,     ///< a coconut joined a stack; `amount`: the stack's size now
    StackFull,         ///< a stack reached its capacity, `amount`
    PanelOpened,       ///< an upgrade panel was shown
    HelperHired,       ///< a new helper joined; `amount`: how many there are
    CoconutGrown,      ///< a palm grew a coconut at `position`
    NuggetMade,        ///< a factory put out a gold nugget at `position`
    GameStarted,       ///< the game began (the in-game screen comes up)
    GoldChanged,       ///< the player's gold was stored; `amount`: the gold now
    SteeringStarted,   ///< the player's steering finger went down off the open panels
    ManagerReached,    ///< the player walked into the manager's upgrade zone
    HrReached,         ///< the player walked into the HR upgrade zone
    ManagerLeft,       ///< the player walked out of the manager's upgrade zone
    HrLeft,            ///< the player walked out of the HR upgrade zone
    Footstep,          ///< a foot came down on the ground; `amount`: 1 left, 2 right
    KeyTyped,          ///< an on-screen key was pressed; `amount`: 0 a letter or space,
                       ///< 1 erase, 2 Enter
    AnswerScored,      ///< a word round answer was scored; `amount`: its points
    CountdownTick,     ///< a second of a round's last seconds began; `amount`: seconds left
    RoundOver,         ///< a word round ended; `amount`: the local player's rank
    ButtonPressed,     ///< a button of a demo's overlay was pressed
    PurchaseRefused,   ///< a tap on something the player cannot buy (yet)
  };
  Type type;
  int amount = 0;
  SpotType spot = SpotType::Coconut;
  int index = 0;
  UpgradeType upgrade = UpgradeType::PlayerCapacity;
  glm::vec3 position{0.0f};  ///< where it happened, world units (for events that say so)
  bool byPlayer = true;      ///< false when a helper did it

  /// The type's name in scene files ("coconut_picked").
  static std::string_view Name(Type type);
  /// The type of a scene-file name, compared exactly.
  static std::optional<Type> FromName(std::string_view name);
  /// Every name, comma-separated (for error messages).
  static std::string AllNames();
};

/// The scene's one hook for game events (Scene::Service): listeners added once, told every
/// event in the order they were added, at the moment it happens.
class GameEvents {
 public:
  using Listener = std::function<void(const GameEvent&)>;

  explicit GameEvents(engine::Scene&) {}

  /// Adds a listener for every event from now on; it stays for the scene's life (a listener
  /// that belongs to an object checks that the object is still there).
  void Listen(Listener listener);
  /// Tells every listener of `scene`'s hook about `event` (nothing when nobody listens).
  static void Tell(engine::Scene& scene, const GameEvent& event);

 private:
  // Each listener has a place of its own, so one added while an event is told cannot move
  // the listener that is running.
  std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace island
