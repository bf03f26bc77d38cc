#include "engine/navigation/NavigationWorld.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {
namespace {

constexpr int kInitialCapacity = 64;
// Also sets how far from the mesh an agent or a destination may be and still be placed on it
// (twice this sideways, 1.5 times up and down).
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kCornerQueryNodes = 512;
constexpr int kMaxRouteCorners = 32;
// Closer than this to the destination along the route counts as arrived, units.
constexpr float kArrivalDistance = 0.05f;
// A transform that the game moved further than this from where the crowd put it is a teleport.
constexpr float kTeleportDistance = 1e-3f;
// Slower than this the agent keeps its heading, units/s.
constexpr float kTurnMinSpeed = 0.01f;
constexpr float kRadToDeg = 57.29577951308232f;
// Avoidance samples velocities against the agents around and the walls, the crowd's dearest
// work. An agent only needs it while it walks a route with another agent near (in its own
// radii, between the centres): further off, nothing can be in its way before the next look (at
// 5 units/s two agents close in by a sixth of a unit a frame). Until one is really close, the
// lowest quality (the fewest samples) steers well enough.
constexpr float kAvoidanceRangeRadii = 6.0f;
constexpr float kFullAvoidanceRadii = 3.0f;
constexpr float kCollisionQueryRadii = 6.0f;
// The crowd steps about this often (a frame longer than this steps it every frame). Its
// work is steering: corners, neighbours, avoidance, collisions; at 30 steps a second agents
// walk the same, and on the frames between, each moves on at the pace of its last step.
constexpr float kCrowdStep = 1.0f / 30.0f;
// A step may come this much early: a display's frames come a little shorter or longer than
// its rate, and two frames of 60 Hz that add up to a hair under 1/30 s must still step (else
// the next step would wait a third frame and steer 20 times a second).
constexpr float kCrowdStepEarly = 0.3f * kCrowdStep;
// The crowd looks for a shortcut past the next corner (a ray along the mesh) on this share of
// its steps, each agent on its own turn: a route straightened 15 times a second walks the
// same, for fewer rays.
constexpr int kShortcutEvery = 2;

int QualityOf(const NavMeshAgent& a) { return std::clamp(a.avoidanceQuality, 0, 4); }

float DesiredSpeed(const NavMeshAgent& a, bool stopped) {
  return stopped ? 0.0f : std::max(0.0f, a.speed);
}

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, bool stopped) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
  p.height = std::max(0.1f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = DesiredSpeed(a, stopped);
  // Other agents and walls further off than this take no part in its steering (avoidance
  // looks at agents within kAvoidanceRangeRadii only).
  p.collisionQueryRange = p.radius * kCollisionQueryRadii;
  p.pathOptimizationRange = p.radius * 20.0f;
  // No separation push: it keeps agents that stand near one another from ever settling on
  // their destinations. Avoidance and the crowd's overlap resolution keep them apart.
  p.separationWeight = 0.0f;
  const int quality = QualityOf(a);
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  (quality > 0 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, quality - 1));
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}

bool Planning(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The avoidance quality the crowd agent needs this frame (0: none): none unless it walks a
// route with another agent in range at the last step (the crowd's neighbour list of the step
// before, nearest first, by squared distance), and low until that one is close.
int AvoidanceNeeded(const dtCrowdAgent& ag, bool stopped, int quality) {
  if (quality <= 0 || stopped || ag.targetState == DT_CROWDAGENT_TARGET_NONE ||
      ag.targetState == DT_CROWDAGENT_TARGET_FAILED || ag.nneis == 0)
    return 0;
  const float r = ag.params.radius;
  const float nearest = ag.neis[0].dist;
  if (nearest > dtSqr(r * kAvoidanceRangeRadii)) return 0;
  return nearest > dtSqr(r * kFullAvoidanceRadii) ? 1 : quality;
}

void SetFlag(dtCrowdAgent& ag, unsigned char flag, bool on) {
  if (on) {
    ag.params.updateFlags |= flag;
  } else {
    ag.params.updateFlags &= static_cast<unsigned char>(~flag);
  }
}

// Switches the crowd agent's avoidance to `quality` (0 off), as ParamsOf would set it.
void SetAvoidance(dtCrowdAgent& ag, int quality) {
  SetFlag(ag, DT_CROWD_OBSTACLE_AVOIDANCE, quality > 0);
  if (quality > 0) ag.params.obstacleAvoidanceType = static_cast<unsigned char>(quality - 1);
}

float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}

}  // namespace

void NavigationWorld::CrowdDeleter::operator()(dtCrowd* p) const { dtFreeCrowd(p); }
void NavigationWorld::QueryDeleter::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

NavigationWorld::NavigationWorld(Scene& scene) : scene_(scene) {
  agents_.reserve(kInitialCapacity);
  scene_.AddPhaseHook(FramePhase::Navigation, this);
}

NavigationWorld::~NavigationWorld() {
  scene_.RemovePhaseHook(this);
  StopCrowd();
}

// --- Sources ---------------------------------------------------------------------------------

void NavigationWorld::AddSource(NavMeshSource& source) { sources_.emplace_back(&source); }

void NavigationWorld::RemoveSource(NavMeshSource& source) {
  const ObjectId id = source.id();
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [&](const Ref<NavMeshSource>& r) { return r.id() == id; }),
                 sources_.end());
}

void NavigationWorld::CollectSources(std::vector<NavMeshSource*>& out) const {
  out.clear();
  for (const Ref<NavMeshSource>& r : sources_)
    if (NavMeshSource* s = r.get(); s && s->isLive()) out.push_back(s);
}

// --- Surfaces --------------------------------------------------------------------------------

void NavigationWorld::OnSurfaceBuilt(NavMeshSurface& surface, bool meshReplaced) {
  if (surface_.get() != &surface || !crowd_ || meshReplaced) {
    StopCrowd();
    surface_ = &surface;
    int capacity = kInitialCapacity;
    while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
    StartCrowd(capacity);
    return;
  }
  // Same mesh, some tiles rebuilt: polygons on them have new references. Agents that stood on
  // them were lost by the crowd; agents whose routes cross them plan again to the same target.
  // (A search still under way retries by itself if it runs into a stale polygon.)
  for (const Ref<NavMeshAgent>& r : agents_) {
    NavMeshAgent* a = r.get();
    if (!a || a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
      Leave(*a);
      Join(*a);
    } else if (a->wantsPath_ && RouteBroken(*a)) {
      Replan(*a);
    }
  }
}

NavMeshSurface* NavigationWorld::surface() const { return surface_.get(); }

void NavigationWorld::ReleaseSurface(NavMeshSurface& surface) {
  if (surface_.get() != &surface) return;
  StopCrowd();
  surface_.reset();
}

void NavigationWorld::StartCrowd(int capacity) {
  NavMeshSurface* surface = surface_.get();
  dtNavMesh* mesh = surface ? surface->navMesh() : nullptr;
  if (!mesh) return;
  crowd_.reset(dtAllocCrowd());
  query_.reset(dtAllocNavMeshQuery());
  if (!crowd_ || !query_ || !crowd_->init(capacity, kMaxAgentRadius, mesh) ||
      dtStatusFailed(query_->init(mesh, kCornerQueryNodes))) {
    crowd_.reset();
    query_.reset();
    return;
  }
  capacity_ = capacity;
  stepped_ = false;  // a new crowd steps in its first frame
  sinceStep_ = 0;
  // Avoidance qualities 1..4: more directions and rings sampled, and more refinement passes.
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(i);
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  for (const Ref<NavMeshAgent>& r : agents_)
    if (NavMeshAgent* a = r.get()) Join(*a);
}

void NavigationWorld::StopCrowd() {
  for (const Ref<NavMeshAgent>& r : agents_)
    if (NavMeshAgent* a = r.get()) a->crowdIndex_ = -1;
  crowd_.reset();
  query_.reset();
  capacity_ = 0;
}

// --- Agents ----------------------------------------------------------------------------------

void NavigationWorld::AddAgent(NavMeshAgent& agent) {
  agents_.emplace_back(&agent);
  if (crowd_) Join(agent);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent) {
  Leave(agent);
  const ObjectId id = agent.id();
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                               [&](const Ref<NavMeshAgent>& r) { return r.id() == id; }),
                agents_.end());
}

void NavigationWorld::Join(NavMeshAgent& a) {
  if (!crowd_ || a.crowdIndex_ >= 0) return;
  const dtCrowdAgentParams params = ParamsOf(a, a.stopped_);
  Transform& t = a.transform();
  const glm::vec3 pos = t.position();
  int index = crowd_->addAgent(&pos.x, &params);
  if (index < 0) {
    // Full: start over with room for twice as many; that joins everyone, this agent included.
    const int grown = std::max({kInitialCapacity, capacity_ * 2, static_cast<int>(agents_.size())});
    StopCrowd();
    StartCrowd(grown);
    return;
  }
  a.crowdIndex_ = index;
  a.pushedSpeed_ = params.maxSpeed;
  a.pushedAcceleration_ = a.acceleration;
  a.pushedRadius_ = a.radius;
  a.pushedHeight_ = a.height;
  a.pushedQuality_ = QualityOf(a);
  a.writtenStamp_ = t.changeStamp();
  a.writtenPosition_ = pos;
  a.steppedPosition_ = pos;
  a.stepPace_ = glm::vec3(0.0f);
  a.stepFresh_ = true;
  if (a.wantsPath_) RequestTarget(a);
}

void NavigationWorld::Leave(NavMeshAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
}

void NavigationWorld::PushParams(NavMeshAgent& a) {
  const float desired = DesiredSpeed(a, a.stopped_);
  if (desired == a.pushedSpeed_ && a.acceleration == a.pushedAcceleration_ &&
      a.radius == a.pushedRadius_ && a.height == a.pushedHeight_ &&
      QualityOf(a) == a.pushedQuality_)
    return;
  const dtCrowdAgentParams params = ParamsOf(a, a.stopped_);
  crowd_->updateAgentParameters(a.crowdIndex_, &params);
  a.pushedSpeed_ = desired;
  a.pushedAcceleration_ = a.acceleration;
  a.pushedRadius_ = a.radius;
  a.pushedHeight_ = a.height;
  a.pushedQuality_ = QualityOf(a);
}

void NavigationWorld::ApplyStop(NavMeshAgent& a) {
  if (!crowd_ || a.crowdIndex_ < 0) return;
  PushParams(a);
  if (a.stopped_) {
    // A stop is a stop: no gliding to a halt on the old velocity.
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0;
    a.stepPace_ = glm::vec3(0.0f);
    if (sinceStep_ > 0 && ag->state == DT_CROWDAGENT_STATE_WALKING) {
      // Between two steps the transform has moved on ahead of the crowd's last position. It
      // stops where it stands: pulled back, a helper that had just stepped into a palm's
      // trigger would step out of it again and never be served.
      const NavMeshSurface* surface = surface_.get();
      const float bias = surface ? surface->heightBias() : 0.0f;
      const glm::vec3& at = a.writtenPosition_;
      const float onMesh[3] = {at.x, at.y + bias, at.z};
      ag->corridor.movePosition(onMesh, query_.get(), crowd_->getFilter(0));
      dtVcopy(ag->npos, ag->corridor.getPos());
      a.steppedPosition_ = glm::vec3(ag->npos[0], ag->npos[1] - bias, ag->npos[2]);
    }
  }
}

bool NavigationWorld::Request(NavMeshAgent& a, const glm::vec3& target) {
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
  const dtQueryFilter* filter = crowd_->getFilter(0);
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(crowd_->getNavMeshQuery()->findNearestPoly(
          &target.x, crowd_->getQueryHalfExtents(), filter, &ref, nearest)) ||
      !ref || !crowd_->requestMoveTarget(a.crowdIndex_, ref, nearest))
    return false;
  // The crowd keeps an agent a radius from the mesh's edges, so a target nearer an edge than
  // that (or off the mesh, snapped onto an edge) is reached only to within the difference.
  float wall = ag->params.radius;
  float hitPos[3], hitNormal[3];
  if (dtStatusFailed(query_->findDistanceToWall(ref, nearest, ag->params.radius, filter, &wall,
                                                hitPos, hitNormal)))
    wall = ag->params.radius;
  a.arrivalSlack_ = std::max(0.0f, ag->params.radius - wall);
  return true;
}

bool NavigationWorld::RequestTarget(NavMeshAgent& a) {
  a.wantsPath_ = Request(a, a.destination_);
  return a.wantsPath_;
}

void NavigationWorld::Replan(NavMeshAgent& a) {
  // The target's polygon still stands (its tile was not rebuilt): plan to it again as it is,
  // without looking the destination up on the mesh once more (the edge slack is unchanged).
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const dtPolyRef target = ag->targetRef;
  if (target && query_->isValidPolyRef(target, crowd_->getFilter(0))) {
    const float at[3] = {ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
    a.wantsPath_ = crowd_->requestMoveTarget(a.crowdIndex_, target, at);
    return;
  }
  RequestTarget(a);
}

bool NavigationWorld::RouteBroken(const NavMeshAgent& a) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const dtQueryFilter* filter = crowd_->getFilter(0);
  if (ag->targetRef && !query_->isValidPolyRef(ag->targetRef, filter)) return true;
  const dtPolyRef* path = ag->corridor.getPath();
  for (int i = 0; i < ag->corridor.getPathCount(); ++i)
    if (!query_->isValidPolyRef(path[i], filter)) return true;
  return false;
}

bool NavigationWorld::SetDestination(NavMeshAgent& a, const glm::vec3& target) {
  if (!crowd_ || a.crowdIndex_ < 0) {
    // No mesh yet: planned when the agent joins one.
    a.destination_ = target;
    a.wantsPath_ = true;
    return true;
  }
  if (!Request(a, target)) return false;
  a.destination_ = target;
  a.wantsPath_ = true;
  a.partial_ = false;
  return true;
}

void NavigationWorld::ResetPath(NavMeshAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->resetMoveTarget(a.crowdIndex_);
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& a) const {
  if (!a.wantsPath_) return 0.0f;
  if (!crowd_ || a.crowdIndex_ < 0) return std::numeric_limits<float>::infinity();
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  if (Planning(*ag) && !ag->targetReplan) return std::numeric_limits<float>::infinity();
  float corners[kMaxRouteCorners * 3];
  unsigned char flags[kMaxRouteCorners];
  dtPolyRef polys[kMaxRouteCorners];
  const int n = ag->corridor.findCorners(corners, flags, polys, kMaxRouteCorners, query_.get(),
                                         crowd_->getFilter(0));
  glm::vec3 prev(ag->npos[0], ag->npos[1], ag->npos[2]);
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    sum += glm::distance(prev, c);
    prev = c;
  }
  // A route with more turns than looked up: the rest counted as a straight line.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) {
    const float* end = ag->corridor.getTarget();
    sum += glm::distance(prev, glm::vec3(end[0], end[1], end[2]));
  }
  return sum;
}

glm::vec3 NavigationWorld::Velocity(const NavMeshAgent& a) const {
  if (!crowd_ || a.crowdIndex_ < 0) return glm::vec3(0.0f);
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

bool NavigationWorld::HasPath(const NavMeshAgent& a) const {
  if (!a.wantsPath_ || !crowd_ || a.crowdIndex_ < 0) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID || (Planning(*ag) && ag->targetReplan);
}

bool NavigationWorld::PathPending(const NavMeshAgent& a) const {
  if (!a.wantsPath_) return false;
  if (!crowd_ || a.crowdIndex_ < 0) return true;
  return Planning(*crowd_->getAgent(a.crowdIndex_));
}

bool NavigationWorld::PathPartial(const NavMeshAgent& a) const {
  if (!a.wantsPath_ || !crowd_ || a.crowdIndex_ < 0) return a.partial_;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial;
}

bool NavigationWorld::OnMesh(const NavMeshAgent& a) const {
  return crowd_ && a.crowdIndex_ >= 0 &&
         crowd_->getAgent(a.crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

// --- Frame -----------------------------------------------------------------------------------

void NavigationWorld::RunPhase(FramePhase phase) {
  if (phase != FramePhase::Navigation || !crowd_) return;
  const float dt = scene_.time().deltaTime;
  if (dt <= 0) return;

  sinceStep_ += dt;
  const bool step = !stepped_ || sinceStep_ + kCrowdStepEarly >= kCrowdStep;
  // What the game changed since the last frame.
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i].get();
    if (!a || a->crowdIndex_ < 0) continue;
    Transform& t = a->transform();
    if (t.changeStamp() != a->writtenStamp_) {
      if (glm::distance(t.position(), a->writtenPosition_) > kTeleportDistance) {
        // Teleported: back into the crowd where it now stands, still heading for its target.
        Leave(*a);
        Join(*a);
        if (!crowd_) return;
        continue;
      }
      a->writtenStamp_ = t.changeStamp();
    }
    PushParams(*a);
    if (!step) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    if (a->pushedQuality_ > 0)
      SetAvoidance(*ag, AvoidanceNeeded(*ag, a->stopped_, a->pushedQuality_));
    SetFlag(*ag, DT_CROWD_OPTIMIZE_VIS,
            (steps_ + static_cast<uint64_t>(a->crowdIndex_)) % kShortcutEvery == 0);
  }

  float stepDt = 0;
  if (step) {
    stepDt = sinceStep_;
    crowd_->update(stepDt, nullptr);
    ++steps_;
    stepped_ = true;
    sinceStep_ = 0;
  }

  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i].get();
    if (a && a->crowdIndex_ >= 0) WriteBack(*a, dt, stepDt);
  }
}

void NavigationWorld::WriteBack(NavMeshAgent& a, float dt, float stepDt) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) return;

  if (stepDt > 0 && a.wantsPath_) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
        ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      a.wantsPath_ = false;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      a.partial_ = ag->partial;
      // Arrived when the last corner in view is the route's end and it is close enough.
      bool atEnd = ag->ncorners == 0;
      if (!atEnd && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float left = 0;
        const float* prev = ag->npos;
        for (int c = 0; c < ag->ncorners; ++c) {
          left += dtVdist(prev, &ag->cornerVerts[3 * c]);
          prev = &ag->cornerVerts[3 * c];
        }
        // A partial route ends on the edge nearest the unreachable destination.
        const float slack = ag->partial ? ag->params.radius : a.arrivalSlack_;
        atEnd = left <= std::max(a.stoppingDistance, kArrivalDistance + slack);
      }
      if (atEnd) {
        crowd_->resetMoveTarget(a.crowdIndex_);
        a.wantsPath_ = false;
      }
    }
  }

  Transform& t = a.transform();
  // The crowd walks on the mesh, which lies a little above the ground it was built from;
  // agents stand on the ground, where colliders and the player stand.
  const NavMeshSurface* surface = surface_.get();
  const float bias = surface ? surface->heightBias() : 0.0f;
  const glm::vec3 stepped(ag->npos[0], ag->npos[1] - bias, ag->npos[2]);
  if (stepDt > 0) {
    a.stepPace_ = a.stepFresh_ ? glm::vec3(0.0f) : (stepped - a.steppedPosition_) / stepDt;
    a.steppedPosition_ = stepped;
    a.stepFresh_ = false;
  }
  const glm::vec3 pos = a.steppedPosition_ + a.stepPace_ * sinceStep_;
  // The heading is read before the move: moving first would make the transform work out its
  // placement once more only to be turned.
  const glm::vec3 v(ag->vel[0], 0.0f, ag->vel[2]);
  float step = 0;
  glm::quat rotation(1, 0, 0, 0);
  if (glm::dot(v, v) > kTurnMinSpeed * kTurnMinSpeed && a.angularSpeed > 0) {
    rotation = t.rotation();
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    if (std::abs(f.x) + std::abs(f.z) > 1e-6f) {
      const float delta =
          WrapDegrees(std::atan2(v.x, v.z) * kRadToDeg - std::atan2(f.x, f.z) * kRadToDeg);
      const float limit = a.angularSpeed * dt;
      step = std::clamp(delta, -limit, limit);
    }
  }
  if (pos != a.writtenPosition_) t.SetPosition(pos);
  if (step != 0) t.SetRotation(AngleAxis(step, glm::vec3(0, 1, 0)) * rotation);
  a.writtenStamp_ = t.changeStamp();
  a.writtenPosition_ = pos;
}

}  // namespace engine
