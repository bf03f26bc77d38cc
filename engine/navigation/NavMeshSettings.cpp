/*
 * Passes the build settings to a field visitor and checks whether a mesh can be built from them.
 * Describe takes whatever the visitor supplies without judging it, so Validate has to run before
 * the numbers are divided or turned into cell counts. Validate stops at the first bad field and
 * returns its message.
 */
#include "engine/navigation/NavMeshSettings.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"

namespace engine {

void NavMeshSettings::Describe(FieldVisitor& v) {
  v.Field("tileSize", tileSize);
  v.Field("cellSize", cellSize);
  v.Field("cellHeight", cellHeight);
  v.Field("agentRadius", agentRadius);
  v.Field("agentHeight", agentHeight);
  v.Field("agentMaxClimb", agentMaxClimb);
  v.Field("agentMaxSlope", agentMaxSlope);
  v.Field("automaticBounds", automaticBounds);
  v.Field("boundsCenter", boundsCenter);
  v.Field("boundsSize", boundsSize);
}

std::string NavMeshSettings::Validate() const {
  auto positive = [](float x) { return std::isfinite(x) && x > 0; };
  // A layer stores its width in one byte, so a tile cannot be wider than 255 cells.
  if (tileSize < 16 || tileSize > 255)
    return "tileSize must be 16..255 cells, got " + std::to_string(tileSize);
  if (!positive(cellSize)) return "cellSize must be above 0";
  // Must pass before the divisions below. The defaults give 2.0 / 0.1 = 20 cells of headroom,
  // while a cellHeight of 0.005 gives 400 and is refused.
  if (!positive(cellHeight)) return "cellHeight must be above 0";
  if (!std::isfinite(agentRadius) || agentRadius < 0) return "agentRadius must be 0 or more";
  if (!positive(agentHeight)) return "agentHeight must be above 0";
  if (!std::isfinite(agentMaxClimb) || agentMaxClimb < 0) return "agentMaxClimb must be 0 or more";
  if (!std::isfinite(agentMaxSlope) || agentMaxSlope < 0 || agentMaxSlope >= 90)
    return "agentMaxSlope must be 0..90 degrees";
  // Heights are counted in cells in one byte per layer cell.
  if (agentHeight / cellHeight > 250 || agentMaxClimb / cellHeight > 250)
    return "cellHeight is too small for agentHeight and agentMaxClimb";
  // Automatic bounds ignore both vectors, so the default boundsSize of 0 is an error only when the
  // bounds are set by hand.
  if (!automaticBounds) {
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(boundsCenter[i])) return "boundsCenter must be finite";
      if (!positive(boundsSize[i])) return "boundsSize must be above 0 on every axis";
    }
  }
  return {};
}

}  // namespace engine
