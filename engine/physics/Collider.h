#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// Base of every shape that takes part in physics: box, sphere, capsule, static mesh and
/// the character mover's capsule.
///
/// A live collider (enabled, on an object active in the hierarchy) is in its scene's
/// PhysicsWorld; a disabled, inactive or destroyed one is not. What it is in the world
/// depends on the components around it:
///  - with a CharacterMover on the object it is the mover's capsule (see CharacterMover);
///  - with a non-kinematic Rigidbody on the same object, the first solid primitive
///    collider there (a trigger only when the object has no solid one) is the body that
///    the simulation moves;
///  - every other collider follows its transform: one of a kinematic Rigidbody, a further
///    collider of a moving body, one below a body or mover (it moves with its parent), or a
///    plain static collider that the game may still move by its transform.
/// Colliders of one body or one character (the same nearest object at or above them with a
/// Rigidbody or CharacterMover) never collide with or report each other; a mover ignores
/// everything below it (a character never bumps into the things it carries, even though
/// they have bodies of their own); and two static colliders never report to each other.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;  ///< Reports overlaps (enter/leave) instead of colliding.
  int layer = 0;           ///< Collision layer, 0..31 (see PhysicsWorld::SetLayersInteract).

  /// The live Rigidbody on this object or the nearest ancestor that has one, or nullptr.
  Rigidbody* attachedRigidbody() const;
  /// Whether the collider is in the physics world right now (live, valid, not absorbed).
  bool inWorld() const;

  /// The shape in local space (before scale), as its fields describe it.
  virtual ColliderShape shape() const = 0;

  void Describe(FieldVisitor& v) override;
  /// What is wrong with the shared fields ("" when usable): the layer must be 0..31.
  std::string Validate() const override;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The world this collider is registered with, or nullptr.
  PhysicsWorld* world() const { return world_; }
  /// This collider's slot in its world (-1 when not registered).
  int32_t slot() const { return slot_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while registered; the world clears it when it goes
  int32_t slot_ = -1;
};

}  // namespace engine
