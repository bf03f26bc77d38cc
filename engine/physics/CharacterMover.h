#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

/// An upright capsule that the game moves by displacements: it stops at solid colliders and
/// slides along them, climbs steps up to `stepOffset` and slopes up to `slopeLimit`, and says
/// whether its last move touched the ground. It has no gravity or speed of its own.
///
/// The capsule is this component's own (center, radius, height) unless the object also has
/// a CapsuleCollider: then the mover uses that one's centre, radius and height and stands for
/// it in the world (the capsule collider takes no part of its own). Events pass the mover as
/// the other collider. Between moves the capsule follows its transform, so an object placed
/// by other code (a navigation agent, a teleport) carries its capsule along. A disabled mover
/// neither moves nor collides nor reports anything. The capsule stays upright whatever the
/// object's rotation; it is never a trigger.
class CharacterMover final : public Collider {
 public:
  static constexpr const char* kTypeName = "CharacterMover";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  ColliderShape shape() const override;
  /// "" when usable; else what is wrong (negative sizes, a slope limit outside 0..90).
  std::string Validate() const override;

  /// What a move touched, as bits.
  enum CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

  glm::vec3 center{0.0f};   ///< Capsule centre in local space, units.
  float radius = 0.5f;      ///< Capsule radius, units.
  float height = 2.0f;      ///< Capsule height, caps included, units.
  float stepOffset = 0.3f;  ///< Tallest step climbed without a slope, units.
  float slopeLimit = 45;    ///< Steepest walkable ground, degrees from level.
  float skinWidth = 0.01f;  ///< How far short of what it runs into the capsule stops, units.

  /// Moves at once by `displacement` (world units, not scaled by frame time), stopping at
  /// and sliding along solid colliders. Returns what the move touched. Does nothing while
  /// the mover is not live. Other colliders are where the last physics phase put them (or
  /// where they were created since), not where this frame's code has moved them meanwhile.
  uint32_t Move(const glm::vec3& displacement);
  /// Whether the last move ended on walkable ground.
  bool isGrounded() const { return grounded_; }
  /// What the last move touched (CollisionFlags bits).
  uint32_t collisionFlags() const { return flags_; }
  /// How far the last move actually went, world units.
  glm::vec3 lastMovement() const { return lastMovement_; }

 private:
  // One move's capsule, world and limits; its member functions are the stages of Move.
  class Sweep;

  bool grounded_ = false;
  uint32_t flags_ = None;
  glm::vec3 lastMovement_{0.0f};
};

}  // namespace engine
