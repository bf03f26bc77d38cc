#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; under a non-uniform scale its radius follows the largest scale axis.
class SphereCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  ColliderShape shape() const override;
  /// "" when usable; else what is wrong (a negative radius, a bad layer).
  std::string Validate() const override;

  glm::vec3 center{0.0f};  ///< Centre in local space, units.
  float radius = 0.5f;     ///< Radius, units.
};

}  // namespace engine
