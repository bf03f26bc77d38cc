#pragma once

#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

/// One vertex as the GPU reads it. Flat-shaded meshes repeat a corner for every face.
struct MeshVertex {
  glm::vec3 position{0.0f};            ///< mesh space, world units
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  ///< unit face normal
  /// Vertex colour in rgb; alpha is the tint mask: 255 takes the instance colour fully, 0 keeps
  /// the vertex colour (skin, eyes), so one mesh can be recoloured where it makes sense.
  glm::u8vec4 colour{255, 255, 255, 255};
};

/// A triangle mesh in CPU memory, front faces wound so that cross(b - a, c - a) points out.
struct MeshData {
  std::vector<MeshVertex> vertices;  ///< vertex list
  std::vector<uint32_t> indices;     ///< three per triangle
  glm::vec3 boundsMin{0.0f};         ///< smallest corner of the bounding box, mesh space
  glm::vec3 boundsMax{0.0f};         ///< largest corner of the bounding box, mesh space

  /// Number of triangles.
  size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace engine
