#include "bot/PathWalker.h"

#include <cmath>

#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshSurface.h"

namespace island {
namespace {

// How often the route is planned again although nothing went wrong (a new building may
// have changed the mesh), and how the progress watch judges headway.
constexpr double kReplanSeconds = 2.0;
constexpr double kCheckSeconds = 0.8;
constexpr float kMinHeadway = 0.5f;  // units per check: the player runs 5 units a second
constexpr double kDetourSeconds = 1.5;
constexpr double kNoHeadwaySeconds = 6.0;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

glm::vec3 GroundDirection(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 d(to.x - from.x, 0.0f, to.z - from.z);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  return len > 1e-4f ? d / len : glm::vec3(0.0f);
}

}  // namespace

PathWalker::PathWalker(uint64_t seed) : random_(seed) {}

void PathWalker::SetGoal(engine::NavMeshSurface* surface, const glm::vec3& goal, float tolerance) {
  surface_ = surface;
  goal_ = goal;
  tolerance_ = tolerance;
  hasGoal_ = true;
  arrived_ = false;
  failed_ = false;
  detouring_ = false;
  stuck_ = 0;
  path_.corners.clear();
  corner_ = 0;
  plannedAt_ = -1e9;
  watching_ = false;
}

void PathWalker::Clear() {
  hasGoal_ = false;
  arrived_ = false;
  failed_ = false;
  detouring_ = false;
  path_.corners.clear();
}

void PathWalker::Plan(const glm::vec3& from, double now) {
  plannedAt_ = now;
  corner_ = 0;
  ++plans_;
  if (!surface_ || !surface_->CalculatePath(from, goal_, path_) || path_.corners.empty()) {
    path_.corners.clear();
    return;
  }
  // The first corner is where the player stands.
  corner_ = path_.corners.size() > 1 ? 1 : 0;
}

bool PathWalker::StartDetour(const glm::vec3& from, double now) {
  // A point a few units to one side of the way to the goal, alternating sides, moved onto
  // the mesh; the walk there usually clears whatever was in the way.
  const glm::vec3 ahead = GroundDirection(from, goal_);
  const float angle = glm::radians(random_.Range(55.0f, 125.0f)) * static_cast<float>(detourSide_);
  detourSide_ = -detourSide_;
  const float c = std::cos(angle), s = std::sin(angle);
  glm::vec3 dir(ahead.x * c - ahead.z * s, 0.0f, ahead.x * s + ahead.z * c);
  if (dir == glm::vec3(0.0f)) dir = glm::vec3(c, 0.0f, s);
  glm::vec3 point = from + dir * random_.Range(2.0f, 3.5f);
  if (surface_) {
    engine::NavMeshHit hit;
    if (!surface_->SamplePosition(point, 2.5f, hit)) return false;
    point = hit.position;
  }
  detour_ = point;
  detouring_ = true;
  detourUntil_ = now + kDetourSeconds;
  ++detours_;
  return true;
}

glm::vec3 PathWalker::Update(const glm::vec3& position, double now) {
  if (!hasGoal_ || failed_) return glm::vec3(0.0f);
  const float distance = GroundDistance(position, goal_);
  if (distance <= tolerance_) {
    arrived_ = true;
    return glm::vec3(0.0f);
  }
  arrived_ = false;

  // Progress watch: a player that hardly moves, or that has come no closer for a long
  // while (circling round something), is stuck.
  if (!watching_) {
    watching_ = true;
    checkPosition_ = position;
    checkTime_ = now;
    bestDistance_ = distance;
    bestTime_ = now;
  } else if (now - checkTime_ >= kCheckSeconds) {
    const bool moved = GroundDistance(position, checkPosition_) >= kMinHeadway;
    if (distance < bestDistance_ - kMinHeadway) {
      bestDistance_ = distance;
      bestTime_ = now;
    }
    if (!moved || now - bestTime_ > kNoHeadwaySeconds) {
      ++stuck_;
      ++stuckEvents_;
      bestTime_ = now;
      if (stuck_ > kMaxStuck) {
        failed_ = true;
        return glm::vec3(0.0f);
      }
      if (!StartDetour(position, now)) plannedAt_ = -1e9;
    }
    checkPosition_ = position;
    checkTime_ = now;
  }

  if (detouring_) {
    if (GroundDistance(position, detour_) > kCornerReach && now < detourUntil_)
      return GroundDirection(position, detour_);
    detouring_ = false;
    plannedAt_ = -1e9;  // plan afresh from wherever the detour ended
  }

  if (now - plannedAt_ >= kReplanSeconds) Plan(position, now);
  if (path_.corners.empty()) return GroundDirection(position, goal_);
  while (corner_ + 1 < path_.corners.size() &&
         GroundDistance(position, path_.corners[corner_]) < kCornerReach)
    ++corner_;
  const bool last = corner_ + 1 >= path_.corners.size();
  // Past the route's last corner (or a partial route's end) the goal itself is the aim.
  if (last && GroundDistance(position, path_.corners[corner_]) < kCornerReach)
    return GroundDirection(position, goal_);
  return GroundDirection(position, path_.corners[corner_]);
}

}  // namespace island
