#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// A collider's shape in its object's local space, before the object's scale. The physics
/// world compares it with what it last built, so editing a collider's fields takes effect
/// at the next physics step.
struct ColliderShape {
  enum class Type : uint8_t { Box, Sphere, Capsule, Mesh, Cylinder };
  /// Long axis of a capsule or cylinder, in the object's axes.
  enum class Axis : uint8_t { X, Y, Z };

  Type type = Type::Box;
  glm::vec3 center{0.0f};    ///< Centre in the object's local space, units.
  glm::vec3 size{1.0f};      ///< Box edge lengths, units.
  float radius = 0.5f;       ///< Sphere, capsule or cylinder radius, units.
  float height = 2.0f;       ///< Capsule (caps included) or cylinder height, units.
  Axis axis = Axis::Y;       ///< Capsule or cylinder axis.
  uint64_t meshVersion = 0;  ///< Changes whenever a mesh collider's triangles change.

  bool operator==(const ColliderShape&) const = default;
};

}  // namespace engine
