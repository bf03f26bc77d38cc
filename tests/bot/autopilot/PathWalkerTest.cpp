#include <gtest/gtest.h>

#include "bot/PathWalker.h"

namespace island {
namespace {

// Without a navigation mesh the walker heads straight for the goal; these cases drive it with
// made-up player positions to see how it judges headway.
constexpr float kDt = 1.0f / 30.0f;

TEST(PathWalkerTest, APlayerThatRunsTowardTheGoalArrivesWithoutDetours) {
  PathWalker walker(1);
  walker.SetGoal(nullptr, {10, 0, 0}, 0.3f);
  glm::vec3 pos(0.0f);
  double now = 0;
  for (int i = 0; i < 200 && !walker.arrived(); ++i, now += kDt) {
    const glm::vec3 dir = walker.Update(pos, now);
    pos += dir * 5.0f * kDt;  // the player runs at 5 units a second
  }
  EXPECT_TRUE(walker.arrived());
  EXPECT_FALSE(walker.failed());
  EXPECT_EQ(walker.detours(), 0);
}

TEST(PathWalkerTest, APlayerHeldInPlaceGetsDetoursToTheSidesThenTheWalkerGivesUp) {
  PathWalker walker(1);
  walker.SetGoal(nullptr, {10, 0, 0}, 0.3f);
  const glm::vec3 wall(2, 0, 0);  // the player never gets past this point
  double now = 0;
  bool sawSideways = false;
  for (int i = 0; i < 30 * 60 && !walker.failed(); ++i, now += kDt) {
    const glm::vec3 dir = walker.Update(wall, now);
    // A detour points well away from the straight line to the goal.
    if (std::abs(dir.z) > 0.5f) sawSideways = true;
  }
  EXPECT_TRUE(walker.failed());
  EXPECT_TRUE(sawSideways);
  EXPECT_GE(walker.detours(), 2);
  EXPECT_EQ(walker.Update(wall, now), glm::vec3(0.0f)) << "a walker that gave up steers nowhere";
}

TEST(PathWalkerTest, CirclingWithoutComingCloserCountsAsStuck) {
  PathWalker walker(3);
  walker.SetGoal(nullptr, {0, 0, 20}, 0.3f);
  double now = 0;
  for (int i = 0; i < 30 * 30; ++i, now += kDt) {
    // Running round a circle: always moving, never closer to the goal.
    const float a = static_cast<float>(now);
    walker.Update({3 * std::cos(a), 0, 3 * std::sin(a)}, now);
  }
  EXPECT_GE(walker.stuckEvents(), 1);
}

TEST(PathWalkerTest, ANewGoalForgetsTheOldFailure) {
  PathWalker walker(1);
  walker.SetGoal(nullptr, {10, 0, 0}, 0.3f);
  double now = 0;
  for (int i = 0; i < 30 * 60 && !walker.failed(); ++i, now += kDt) walker.Update({0, 0, 0}, now);
  ASSERT_TRUE(walker.failed());
  walker.SetGoal(nullptr, {0, 0, 5}, 0.3f);
  EXPECT_FALSE(walker.failed());
  const glm::vec3 dir = walker.Update({0, 0, 0}, now);
  EXPECT_NEAR(dir.z, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace island
