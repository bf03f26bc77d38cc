#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// An axis-aligned box in its object's space (turned and scaled with the object).
class BoxCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  ColliderShape shape() const override;
  /// "" when usable; else what is wrong (a negative edge length, a bad layer).
  std::string Validate() const override;

  glm::vec3 center{0.0f};  ///< Centre in local space, units.
  glm::vec3 size{1.0f};    ///< Edge lengths in local space, units.
};

}  // namespace engine
