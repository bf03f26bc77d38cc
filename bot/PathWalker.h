#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {
class NavMeshSurface;
}

namespace island {

/// Leads the player to a goal on the ground: follows the corners of a navigation-mesh path,
/// notices when the player makes no headway (a wall, a building that just popped up, another
/// character), and then tries a detour point to one side before planning again. After too
/// many failed tries it gives up, so the caller can choose something else.
class PathWalker {
 public:
  /// Distance to a corner at which the walker heads for the next one, units.
  static constexpr float kCornerReach = 0.35f;
  /// Stuck checks after which the goal is given up.
  static constexpr int kMaxStuck = 5;

  explicit PathWalker(uint64_t seed);

  /// Sets a new goal (world position; only x and z count) to be reached within `tolerance`
  /// units, planning on `surface` (may be null: straight lines then).
  void SetGoal(engine::NavMeshSurface* surface, const glm::vec3& goal, float tolerance);
  /// Restarts the progress watch (after a pause in which the player stood on purpose).
  void ResetWatch() { watching_ = false; }
  /// Forgets the goal.
  void Clear();
  bool hasGoal() const { return hasGoal_; }
  const glm::vec3& goal() const { return goal_; }

  /// One frame: from the player's position, the ground direction to steer in (unit x/z), or
  /// zero once arrived or given up.
  glm::vec3 Update(const glm::vec3& position, double now);
  /// Whether the player is within the tolerance of the goal.
  bool arrived() const { return arrived_; }
  /// Whether the walker gave up on the goal.
  bool failed() const { return failed_; }

  /// Totals over the walker's life, for the run report.
  long stuckEvents() const { return stuckEvents_; }
  long detours() const { return detours_; }
  long plans() const { return plans_; }

 private:
  void Plan(const glm::vec3& from, double now);
  bool StartDetour(const glm::vec3& from, double now);

  engine::Random random_;
  engine::NavMeshSurface* surface_ = nullptr;
  engine::NavMeshPath path_;  // reused: planning does not allocate once it has grown
  size_t corner_ = 0;
  bool hasGoal_ = false;
  bool arrived_ = false;
  bool failed_ = false;
  glm::vec3 goal_{0.0f};
  float tolerance_ = 0.3f;
  double plannedAt_ = 0;
  // Progress watch: where the player was at the last check.
  bool watching_ = false;
  glm::vec3 checkPosition_{0.0f};
  double checkTime_ = 0;
  float bestDistance_ = 0;
  double bestTime_ = 0;
  int stuck_ = 0;
  // A detour: a side point walked to before planning again.
  bool detouring_ = false;
  glm::vec3 detour_{0.0f};
  double detourUntil_ = 0;
  int detourSide_ = 1;
  long stuckEvents_ = 0;
  long detours_ = 0;
  long plans_ = 0;
};

}  // namespace island
