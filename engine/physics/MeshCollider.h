#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// Static scenery of any form: a triangle mesh (ground, rocks, walls) or, as a shorthand for
/// round ground and tree trunks, a cylinder. It never becomes a moving body: on an
/// object with a Rigidbody it follows the object's transform like a kinematic collider.
/// As a trigger a mesh only notices what touches its surface, not what is inside it.
class MeshCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "MeshCollider";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  ColliderShape shape() const override;

  /// "triangles" (the vertices and triangles lists) or "cylinder" (center, radius, height).
  std::string kind = "triangles";
  std::vector<float> vertices;   ///< x, y, z of each vertex in local space, units.
  std::vector<float> triangles;  ///< Three vertex indices per triangle (whole numbers).
  glm::vec3 center{0.0f};        ///< Cylinder centre in local space, units.
  float radius = 0.5f;           ///< Cylinder radius, units.
  float height = 1.0f;           ///< Cylinder height along the object's y, units.

  /// Replaces the triangles (for meshes built in code); takes effect at the next step.
  void SetMesh(const std::vector<glm::vec3>& points, const std::vector<uint32_t>& indices);
  /// What is wrong with the fields, or "" when they describe a usable shape.
  std::string Validate() const override;
  /// The error that kept this collider out of the world when it was last built, or "".
  const std::string& error() const { return error_; }

 private:
  friend class PhysicsWorld;
  uint64_t version_ = 0;
  std::string error_;
};

}  // namespace engine
