/*
 * Checks the agent's settings, enters and leaves the crowd as the component is enabled and
 * disabled, and forwards route requests and queries to the scene's NavigationWorld. The agent
 * itself keeps only flags and settings; routes and velocities are asked of the world on each call.
 * Queries look the world up without relying on it being there and answer zero or false when it is
 * not.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

void NavMeshAgent::Describe(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("angularSpeed", angularSpeed);
  v.Field("acceleration", acceleration);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("stoppingDistance", stoppingDistance);
  v.Field("avoidanceQuality", avoidanceQuality);
}

std::string NavMeshAgent::Validate() const {
  // The finite check turns away infinity, which would pass the comparison alone.
  auto atLeast = [](float x, float low) { return std::isfinite(x) && x >= low; };
  if (!atLeast(speed, 0)) return "speed must be 0 or more";
  if (!atLeast(angularSpeed, 0)) return "angularSpeed must be 0 or more";
  if (!atLeast(acceleration, 0)) return "acceleration must be 0 or more";
  // atLeast accepts its own bound, so zero needs a separate test here and for the height.
  if (!atLeast(radius, 0) || radius == 0 || radius > 2)
    return "radius must be above 0 and at most 2";
  if (!atLeast(height, 0) || height == 0) return "height must be above 0";
  if (!atLeast(stoppingDistance, 0)) return "stoppingDistance must be 0 or more";
  if (avoidanceQuality < 0 || avoidanceQuality > 4) return "avoidanceQuality must be 0..4";
  return {};
}

// May be null, so callers test the result before use.
NavigationWorld* NavMeshAgent::world() const { return scene().FindService<NavigationWorld>(); }

void NavMeshAgent::OnEnable() { scene().Service<NavigationWorld>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
  if (NavigationWorld* w = world()) w->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!isLive()) return false;
  return scene().Service<NavigationWorld>().SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  // Cleared here as well as in the world, so a destination still waiting for a mesh is forgotten
  // even when no world is found.
  wantsPath_ = false;
  partial_ = false;
  if (NavigationWorld* w = world()) w->ResetPath(*this);
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (stopped_ == stopped) return;
  // Stored before the call, since ApplyStop receives just the agent and no new state. Without a
  // world the flag is still kept.
  stopped_ = stopped;
  if (NavigationWorld* w = world()) w->ApplyStop(*this);
}

float NavMeshAgent::remainingDistance() const {
  const NavigationWorld* w = world();
  // Zero also stands for "no world", so on its own it does not prove arrival.
  return w ? w->RemainingDistance(*this) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
  const NavigationWorld* w = world();
  return w ? w->Velocity(*this) : glm::vec3(0.0f);
}

bool NavMeshAgent::hasPath() const {
  const NavigationWorld* w = world();
  return w && w->HasPath(*this);
}

bool NavMeshAgent::pathPending() const {
  const NavigationWorld* w = world();
  return w && w->PathPending(*this);
}

bool NavMeshAgent::isPathPartial() const {
  const NavigationWorld* w = world();
  return w && w->PathPartial(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
  const NavigationWorld* w = world();
  return w && w->OnMesh(*this);
}

}  // namespace engine
