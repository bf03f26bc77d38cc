#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule: a cylinder with half-sphere caps. Upright along the object's y by default,
/// or lying along its z (forward) axis. On an object with a CharacterMover the mover takes
/// its centre, radius and height and stands for it in the world.
class CapsuleCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  ColliderShape shape() const override;
  /// "" when usable; else what is wrong (a negative radius or height, a bad layer).
  std::string Validate() const override;

  glm::vec3 center{0.0f};  ///< Centre in local space, units.
  float radius = 0.5f;     ///< Radius of the caps and the cylinder, units.
  float height = 2.0f;     ///< Full height, caps included (at least twice the radius), units.
  bool vertical = true;    ///< Along the object's y axis; false: along its z axis.
};

}  // namespace engine
