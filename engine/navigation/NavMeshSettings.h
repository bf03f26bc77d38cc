#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

class FieldVisitor;

/// How a navigation mesh is built: the voxel grid, the tiles and the walker it is built for.
/// A scene sets these on a NavMeshSurface; changing any of them makes the next build a full one.
struct NavMeshSettings {
  int tileSize = 64;        ///< Width and depth of one tile, in cells (16..255).
  float cellSize = 0.2f;    ///< Width and depth of one voxel cell, units.
  float cellHeight = 0.1f;  ///< Height of one voxel cell, units.
  float agentRadius =
      0.5f;  ///< The walker's radius: ground this close to an edge or obstacle is cut off, units.
  float agentHeight = 2.0f;     ///< Headroom the walker needs, units.
  float agentMaxClimb = 0.4f;   ///< Tallest step the walker takes, units.
  float agentMaxSlope = 45.0f;  ///< Steepest walkable slope, degrees.
  bool automaticBounds = true;  ///< Bounds are the box around every walkable source; otherwise
                                ///< boundsCenter/boundsSize.
  glm::vec3 boundsCenter{
      0.0f};  ///< Centre of the built volume when bounds are not automatic, world units.
  glm::vec3 boundsSize{
      0.0f};  ///< Size of the built volume when bounds are not automatic, world units.

  /// Declares the fields under the names scene files use.
  void Describe(FieldVisitor& v);
  /// Why these settings cannot build a mesh, naming the field; empty when they can.
  std::string Validate() const;

  bool operator==(const NavMeshSettings&) const = default;
};

}  // namespace engine
