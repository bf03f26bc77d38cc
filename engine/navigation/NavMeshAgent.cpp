#include "engine/navigation/NavMeshAgent.h"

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
  wantsPath_ = false;
  partial_ = false;
  if (NavigationWorld* w = world()) w->ResetPath(*this);
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (NavigationWorld* w = world()) w->ApplyStop(*this);
}

float NavMeshAgent::remainingDistance() const {
  const NavigationWorld* w = world();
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
