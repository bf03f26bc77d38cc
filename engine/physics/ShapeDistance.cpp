#include "engine/physics/ShapeDistance.h"

#include <algorithm>
#include <cmath>

namespace engine {

float PointBoxDistance2(const glm::vec3& p, const glm::vec3& h) {
  float d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const float out = std::abs(p[i]) - h[i];
    if (out > 0) d2 += out * out;
  }
  return d2;
}

float SegmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
  float best = std::min(PointBoxDistance2(a, h), PointBoxDistance2(b, h));
  if (best == 0) return 0;
  const glm::vec3 d = b - a;
  // Where the segment crosses a face plane (at most six places): between two of them, each
  // coordinate is either inside its slab (adds nothing) or beyond one face (adds a square).
  float t[8];
  int n = 0;
  t[n++] = 0;
  t[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (const float face : {-h[i], h[i]}) {
      const float at = (face - a[i]) / d[i];
      if (at > 0 && at < 1) t[n++] = at;
    }
  }
  // Eight at most: an insertion sort (std::sort's unrolled start trips a bounds warning here).
  for (int k = 1; k < n; ++k) {
    const float v = t[k];
    int j = k;
    for (; j > 0 && t[j - 1] > v; --j) t[j] = t[j - 1];
    t[j] = v;
  }
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = t[k], t1 = t[k + 1];
    if (!(t1 > t0)) continue;
    const glm::vec3 mid = a + d * (0.5f * (t0 + t1));
    // On this piece: the sum over the outside axes of (a_i + d_i t - face_i)^2, a quadratic
    // quad t^2 + 2 lin t + const.
    float quad = 0, lin = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(mid[i]) <= h[i]) continue;
      quad += d[i] * d[i];
      lin += d[i] * (a[i] - (mid[i] > 0 ? h[i] : -h[i]));
    }
    // No slope (every outside axis runs parallel to its face): the piece is level.
    const float at = quad > 0 ? std::clamp(-lin / quad, t0, t1) : t0;
    best = std::min(best, PointBoxDistance2(a + d * at, h));
    if (best == 0) return 0;
  }
  return best;
}

float SegmentPointDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec3 off = a + ab * t - p;
  return glm::dot(off, off);
}

}  // namespace engine
