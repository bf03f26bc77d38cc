#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IUpgradeListener.h"
#include "game/core/SharedTypes.h"
#include "game/core/SteeredCharacter.h"

namespace engine {
class Animator;
class CapsuleCollider;
class CharacterMover;
class NavMeshAgent;
class Rigidbody;
class GameObject;
}  // namespace engine

namespace island {

class ICharacterWorld;

/// Every character: the player the finger steers, and the helpers that walk on the navigation
/// mesh by themselves (`isHelper`). Steering, gravity, carrying a stack of coconuts, the upgrade
/// zones, and the helper's choice of destinations.
class PlayerController final : public SteeredCharacter, public IUpgradeListener {
 public:
  static constexpr const char* kTypeName = "PlayerController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  const engine::InvokeTable& Invocables() const override;

  /// What a helper is doing.
  enum class HelperAction : int { None = 0, Gathering = 1, Bringing = 2 };

  // --- Scene configuration ---
  engine::Ref<engine::Transform>
      maxText;            ///< Marker shown while the player's stack is full; may be absent.
  bool isHelper = false;  ///< A helper rather than the player.
  /// The player only: gold nuggets whose centre comes this near the player's feet (on the
  /// ground plan, units) fly to it and are collected, so that walking along a pile picks it
  /// up; 0 leaves only the nuggets the player walks into.
  float pickupReach = 0.0f;
  /// The player only: its stack is kept between games (as a count, under "player_stack") and
  /// refilled with `coconutPrefab` at start.
  bool keepsStack = false;
  engine::TemplateRef coconutPrefab;

  /// The store key of the kept stack.
  static constexpr const char* kStackKey = "player_stack";

  // --- Steering (player) ---
  /// Records where the steering finger went down; unless `closePanels` is false (a press on
  /// an open panel's background) it also closes the upgrade panels.
  void HandleTouchDown(glm::vec2 position, bool closePanels = true) override;
  void HandleDrag(glm::vec2 position) override;
  void HandleTouchUp(glm::vec2 position) override;
  /// Moves the character mover by `movement` at once (no frame-time scaling, no gravity).
  void Move(glm::vec3 movement);
  void EnableMovements();
  /// Stops the per-frame movement; with a duration > 0 it comes back by itself after it.
  void DisableMovements(float duration = 0);
  /// Stops movement and switches the mover and capsule off; back after `duration` if > 0.
  void DisableColliders(float duration = 0);
  void OnUpgrade(UpgradeType upgradeType) override;

  // --- Carrying ---
  /// Offers one coconut; true when accepted (it then flies onto the stack).
  bool GrabCoconut(engine::GameObject* coconut);
  /// Takes the top coconut off the stack and hands it over; nullptr when empty.
  engine::Transform* ReleaseCoconut();
  /// Whether a factory at `spot` may take this character's coconuts.
  bool CanGetCoconuts(engine::Transform* spot) const;

  // --- Read by other behaviours, the report and the renderer ---
  const std::vector<engine::Ref<engine::Transform>>& coconutStack() const { return coconuts; }
  int capacity() const { return playerCoconutsCapacity; }
  bool moving() const { return isMoving; }
  HelperAction action() const { return helperAction; }
  engine::Transform* destination() const { return helperDestinationSpot.get(); }
  float speedFactor() const { return helperSpeedFactor; }
  bool movementEnabled() const { return isMovementEnabled; }
  /// Whether a finger is down on the game (not on a button) and steers the player.
  bool touching() const { return hasTouchDown; }
  /// Where that finger went down, screen pixels.
  glm::vec2 touchDownPosition() const { return startTouchPosition; }
  /// Where that finger is now, screen pixels.
  glm::vec2 touchPosition() const { return lastTouchPosition; }

  // Engine reactions
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;

 private:
  void EnableColliders();
  void UpdateRotation(glm::vec2 touchPosition);
  void StopPlayer();
  void TriggerAnimation(CharacterAction action);
  void UpdatePlayerCoconutsCapacity();
  void UpdateHelperSpeedFactor();
  void UpdateHelperDestination();
  glm::vec3 GetGrabDestination(int index) const;
  void UpdateMaxText();
  void SetAnimatorBool(const char* name, bool value);
  void HandBack(engine::Transform* spot);
  void CollectNuggetsInReach();
  void RefillKeptStack();
  void KeepStack();
  /// The scene's giver of helper targets, or nullptr.
  ICharacterWorld* world();

  // Fixed values.
  const float speed = 5;     ///< Running speed, units/s.
  const float gravity = 20;  ///< Downward acceleration, units/s^2.

  // Runtime state.
  glm::vec3 moveDirection{0.0f};  ///< Velocity, units/s.
  bool hasTouchDown = false;
  bool isMoving = false;
  bool isMovementEnabled = true;
  glm::vec2 startTouchPosition{0.0f};  ///< Screen pixels.
  glm::vec2 lastTouchPosition{0.0f};   ///< Screen pixels; for what draws the touch.
  glm::vec3 grabVerticalPositionOffset{0.0f};
  std::vector<engine::Ref<engine::Transform>> coconuts;  ///< The stack, bottom first.
  int playerCoconutsCapacity = 6;
  float helperSpeedFactor = 0.75f;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::NavMeshAgent> navMeshAgent;
  engine::Ref<engine::CharacterMover> characterController;
  engine::Ref<engine::CapsuleCollider> capsule;
  HelperAction helperAction = HelperAction::None;
  engine::Ref<engine::Transform> helperDestinationSpot;
  int64_t helperLastActionDate = 0;  ///< Wall clock, ms since the epoch.
  bool canSeeUpgrade = true;
  std::string currentAnimationName;

  // A coconut still flying to the stack, so a hand-over can stop its flight.
  struct Flight {
    engine::Ref<engine::Transform> coconut;
    engine::RoutineId routine;
  };
  std::vector<Flight> flights;
  bool holdsHandedOutSpot = false;  // the world builder lists our destination for us
  bool agentBaseKnown = false;
  bool markerBaseKnown = false;
  float markerBaseY = 0;  // the full marker's height as the scene placed it, units
  static constexpr float kMarkerClearance = 0.35f;  // between the stack's top and the marker
  float agentBaseSpeed = 0;
  float agentBaseAngularSpeed = 0;
};

}  // namespace island
