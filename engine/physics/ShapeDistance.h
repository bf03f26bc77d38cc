#pragma once

#include "engine/core/Math.h"

namespace engine {

// Exact squared distances between the simple shapes a trigger test needs, for deciding overlaps
// without contact generation. Boxes are centred at the origin and axis-aligned: callers move the
// other shape into the box's frame first.

/// Squared distance from `p` to the box with half extents `h` (0 inside it).
float PointBoxDistance2(const glm::vec3& p, const glm::vec3& h);

/// Squared distance from the segment `a`..`b` to the box with half extents `h` (0 where they
/// meet). Along the segment the squared distance is a convex, piecewise quadratic function
/// whose pieces change only where a coordinate crosses a face plane: each piece is minimised
/// in closed form.
float SegmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h);

/// Squared distance from the segment `a`..`b` to the point `p`.
float SegmentPointDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

}  // namespace engine
