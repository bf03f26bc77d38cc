#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshSource;
class Transform;

/// One tile-cache obstacle in world space: the part of the ground an obstacle source takes,
/// already widened by the walker's radius.
struct ObstacleFootprint {
  enum class Kind {
    Cylinder,   ///< Upright cylinder standing on `center`.
    Box,        ///< Axis-aligned box around `center`.
    TurnedBox,  ///< Box around `center` turned by `yaw` about the vertical.
  };
  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};       ///< Box centre, or the centre of the cylinder's base, world units.
  glm::vec3 halfExtents{0.0f};  ///< Box half sizes, world units.
  float yaw = 0;                ///< Turn of a TurnedBox, radians, in the tile cache's sense.
  float radius = 0;             ///< Cylinder radius, world units.
  float height = 0;             ///< Cylinder height, world units.

  /// The box in which the tile cache looks for tiles this obstacle touches, world units.
  void Bounds(glm::vec3& min, glm::vec3& max) const;

  /// Appends the footprints of an obstacle source: its shape at its object's position and
  /// heading, widened by `agentRadius`, reaching `climb` below its base so it meets the ground.
  /// Shapes wider than `tileWidth` are cut into pieces that each touch at most 2 x 2 tiles,
  /// because the tile cache remembers only a few tiles per obstacle.
  static void FromSource(const NavMeshSource& source, const Transform& placement, float agentRadius,
                         float climb, float tileWidth, std::vector<ObstacleFootprint>& out);

  bool operator==(const ObstacleFootprint&) const = default;
};

}  // namespace engine
