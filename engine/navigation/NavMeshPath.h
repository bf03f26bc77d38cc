#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A walkable route over the navigation mesh, as the corners where it turns.
struct NavMeshPath {
  enum class Status {
    Complete,  ///< Reaches the destination.
    Partial,   ///< The destination cannot be reached; ends at the nearest reachable point.
    Invalid,   ///< No route: the start or the destination is not on the mesh.
  };
  Status status = Status::Invalid;
  std::vector<glm::vec3> corners;  ///< Start, turning points and end, world units.

  /// Length along the corners, units.
  float Length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
  }
};

}  // namespace engine
