/*
 * Checks squared-distance functions for a box centred on the origin and given by its half sizes,
 * and for a segment and a point. Point-to-box is tested on hand-worked values first, because the
 * sampled search builds on it to judge segment-to-box over chosen and random segments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics/ShapeDistance.h"

namespace engine::test {
namespace {

// The slow, obviously right answer: the nearest of many points along the segment.
float SampledSegmentBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
  float best = INFINITY;
  constexpr int kSamples = 20000;
  // Runs to kSamples inclusive so that both ends are tried; the nearest point is often an end.
  for (int i = 0; i <= kSamples; ++i) {
    const glm::vec3 p = glm::mix(a, b, float(i) / kSamples);
    best = std::min(best, std::sqrt(PointBoxDistance2(p, h)));
  }
  return best;
}

TEST(ShapeDistanceTest, PointToBox) {
  const glm::vec3 h{1, 2, 3};
  struct Case {
    glm::vec3 p;
    float distance;
  };
  // The distance comes from how far each coordinate lies beyond its half size: (4, 6, 0) is 3 and
  // 4 over, giving 5. Inside or on the surface it is 0.
  const Case cases[] = {
      {{0, 0, 0}, 0},
      {{1, 2, 3}, 0},
      {{-0.5f, 1.9f, -2.9f}, 0},
      {{2, 0, 0}, 1},
      {{0, -4.5f, 0}, 2.5f},
      {{4, 6, 0}, 5},  // a corner's edge
      {{-2, -3, -4}, std::sqrt(3.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << " " << c.p.y << " " << c.p.z);
    EXPECT_NEAR(std::sqrt(PointBoxDistance2(c.p, h)), c.distance, 1e-5f);
  }
}

TEST(ShapeDistanceTest, SegmentToBoxMatchesASampledSearch) {
  const glm::vec3 h{1.5f, 1, 0.75f};
  struct Case {
    const char* what;
    glm::vec3 a, b;
  };
  const Case cases[] = {
      {"through the middle", {-5, 0, 0}, {5, 0, 0}},
      {"one end inside", {0, 0, 0}, {4, 4, 4}},
      {"passing a face", {-5, 1.5f, 0}, {5, 1.5f, 0}},
      {"passing an edge at a slant", {-3, 3, 0}, {3, 0, 2}},
      {"past a corner", {3, 0, 3}, {0, 4, 3}},
      {"parallel to an axis, beside the box", {2, -5, 0.2f}, {2, 5, 0.2f}},
      {"ends beyond opposite corners", {-4, -3, -2}, {4, 3, 2.5f}},
      {"a point", {2, 2, 2}, {2, 2, 2}},
      {"nearest at an end", {2, 0, 0}, {6, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sampling can only overshoot. The longest segment here is about 11, so samples are 0.00055
    // apart and the error stays well under the tolerance.
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.a, c.b, h)), SampledSegmentBox(c.a, c.b, h), 1e-3f);
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.b, c.a, h)), SampledSegmentBox(c.a, c.b, h), 1e-3f)
        << "reversed";
  }
  // And capsule-like segments all around a box, as a character walks past a zone.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-4, 4);
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 a{coordinate(random), coordinate(random), coordinate(random)};
    const glm::vec3 b = a + glm::vec3{coordinate(random), coordinate(random), coordinate(random)};
    SCOPED_TRACE(::testing::Message() << "random case " << i);
    // Stops at the first miss, as one bad case is enough to look into.
    ASSERT_NEAR(std::sqrt(SegmentBoxDistance2(a, b, h)), SampledSegmentBox(a, b, h), 1e-3f);
  }
}

TEST(ShapeDistanceTest, SegmentToPoint) {
  EXPECT_NEAR(SegmentPointDistance2({0, 0, 0}, {4, 0, 0}, {2, 3, 0}), 9, 1e-5f);
  // The point lies before the segment's start, so the nearest point is that end: 9 + 16 = 25. The
  // endless line would give 16.
  EXPECT_NEAR(SegmentPointDistance2({0, 0, 0}, {4, 0, 0}, {-3, 4, 0}), 25, 1e-5f);
  // A segment of no length must act as a point, without dividing by its zero length.
  EXPECT_NEAR(SegmentPointDistance2({1, 1, 1}, {1, 1, 1}, {1, 1, 3}), 4, 1e-5f);
}

}  // namespace
}  // namespace engine::test
