#pragma once

#include "engine/core/Math.h"

namespace engine {

/// Where a navigation query met the mesh.
struct NavMeshHit {
  glm::vec3 position{0.0f};  ///< The point on the mesh, world units.
  glm::vec3 normal{0.0f};    ///< For a ray that hit an edge: the edge's normal in the ground plane.
  float distance = 0;        ///< From the query's point (or the ray's start) to `position`, units.
  bool hit = false;          ///< Whether a point was found (sample) or the ray was stopped (ray).
};

}  // namespace engine
