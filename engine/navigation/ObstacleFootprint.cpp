#include "engine/navigation/ObstacleFootprint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSource.h"

namespace engine {
namespace {

// The tile cache bounds a turned box by a square of 1.41 times its larger half size.
constexpr float kTurnedBoxReach = 1.41f;
// Pieces stay a little under a tile so rounding never lets one reach a third tile.
constexpr float kPieceSlack = 0.95f;

void AppendBoxPieces(glm::vec3 center, glm::vec3 half, float yaw, float tileWidth,
                     std::vector<ObstacleFootprint>& out) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // A heading on the axes is an axis-aligned box (quarter turns swap its width and depth):
  // its bounds are exact, so it touches the fewest tiles.
  const bool quarterTurn = std::abs(s) > 0.99999f;
  const bool aligned = std::abs(c) > 0.99999f || quarterTurn;
  if (quarterTurn) std::swap(half.x, half.z);
  const float maxPiece =
      aligned ? kPieceSlack * tileWidth : kPieceSlack * tileWidth / kTurnedBoxReach;
  const int nx = std::max(1, static_cast<int>(std::ceil(2 * half.x / maxPiece)));
  const int nz = std::max(1, static_cast<int>(std::ceil(2 * half.z / maxPiece)));
  const glm::vec3 piece{half.x / nx, half.y, half.z / nz};
  // The box's own x and z axes in world space, matching the tile cache's rotation.
  const glm::vec3 axisX = aligned ? glm::vec3(1, 0, 0) : glm::vec3(c, 0, -s);
  const glm::vec3 axisZ = aligned ? glm::vec3(0, 0, 1) : glm::vec3(s, 0, c);
  for (int iz = 0; iz < nz; ++iz) {
    for (int ix = 0; ix < nx; ++ix) {
      const float ox = -half.x + piece.x * (2 * ix + 1);
      const float oz = -half.z + piece.z * (2 * iz + 1);
      ObstacleFootprint f;
      f.kind = aligned ? ObstacleFootprint::Kind::Box : ObstacleFootprint::Kind::TurnedBox;
      f.center = center + axisX * ox + axisZ * oz;
      f.halfExtents = piece;
      f.yaw = aligned ? 0 : yaw;
      out.push_back(f);
    }
  }
}

}  // namespace

void ObstacleFootprint::Bounds(glm::vec3& min, glm::vec3& max) const {
  switch (kind) {
    case Kind::Cylinder:
      min = {center.x - radius, center.y, center.z - radius};
      max = {center.x + radius, center.y + height, center.z + radius};
      return;
    case Kind::Box:
      min = center - halfExtents;
      max = center + halfExtents;
      return;
    case Kind::TurnedBox: {
      const float reach = kTurnedBoxReach * std::max(halfExtents.x, halfExtents.z);
      min = {center.x - reach, center.y - halfExtents.y, center.z - reach};
      max = {center.x + reach, center.y + halfExtents.y, center.z + reach};
      return;
    }
  }
}

void ObstacleFootprint::FromSource(const NavMeshSource& source, const Transform& placement,
                                   float agentRadius, float climb, float tileWidth,
                                   std::vector<ObstacleFootprint>& out) {
  // Heading only: buildings stand upright, and the tile cache turns boxes about y alone.
  const glm::vec3 forward = placement.forward();
  const float yaw =
      (std::abs(forward.x) + std::abs(forward.z) > 1e-6f) ? std::atan2(forward.x, forward.z) : 0.0f;
  const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
  const glm::vec3 origin = placement.position() + heading * source.center;

  float halfHeight = 0;
  float radius = 0;
  glm::vec3 half{0.0f};
  if (source.shape == NavMeshSource::Shape::Cylinder) {
    halfHeight = source.height * 0.5f;
    radius = source.radius + agentRadius;
  } else {
    halfHeight = source.size.y * 0.5f;
    half = {source.size.x * 0.5f + agentRadius, 0, source.size.z * 0.5f + agentRadius};
  }
  const float bottom = origin.y - halfHeight - climb;
  const float top = origin.y + halfHeight;

  if (source.shape == NavMeshSource::Shape::Cylinder) {
    if (2 * radius <= kPieceSlack * tileWidth) {
      ObstacleFootprint f;
      f.kind = Kind::Cylinder;
      f.center = {origin.x, bottom, origin.z};
      f.radius = radius;
      f.height = top - bottom;
      out.push_back(f);
      return;
    }
    // Too wide for one obstacle: carve the square around it, a little more than the circle.
    half = {radius, 0, radius};
    AppendBoxPieces({origin.x, (top + bottom) * 0.5f, origin.z},
                    {half.x, (top - bottom) * 0.5f, half.z}, 0, tileWidth, out);
    return;
  }
  AppendBoxPieces({origin.x, (top + bottom) * 0.5f, origin.z},
                  {half.x, (top - bottom) * 0.5f, half.z}, yaw, tileWidth, out);
}

}  // namespace engine
