#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshSource;

/// The world-space triangles of a source that is rasterised (walkable ground, or a mesh
/// obstacle), with the area each triangle gets.
struct SourceGeometry {
  std::vector<float> vertices;       ///< x y z per vertex, world units.
  std::vector<int> triangles;        ///< Three vertex indices per triangle.
  std::vector<unsigned char> areas;  ///< Per triangle: walkable, or null (solid, not walked on).
  glm::vec3 boundsMin{0.0f};         ///< Box around every vertex, world units.
  glm::vec3 boundsMax{0.0f};

  /// Fills this from `source` placed by `toWorld`. Walkable sources keep their faces no steeper
  /// than `maxSlopeDegrees` walkable; everything else is solid.
  void Build(const NavMeshSource& source, const glm::mat4& toWorld, float maxSlopeDegrees);
  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

}  // namespace engine
