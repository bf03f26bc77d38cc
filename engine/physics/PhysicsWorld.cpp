#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeDistance.h"

namespace engine {
namespace {

// Solids count as touching while their closest points are this near. It matches Bullet's
// contact breaking distance, so a resting body does not flicker in and out of contact.
constexpr float kTouchDistance = 0.02f;
// Penetration a mover tolerates before its next move pushes it back out.
constexpr float kPenetrationSlop = 0.005f;
// Frame time that is this close to a whole step still runs the step (float rounding).
constexpr double kStepEpsilon = 1e-6;

}  // namespace

// Knows its world, so the near callback can count pairs and settle trigger overlaps itself.
struct PhysicsWorld::Dispatcher final : btCollisionDispatcher {
  Dispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world)
      : btCollisionDispatcher(configuration), world(world) {}
  PhysicsWorld& world;
};

struct PhysicsWorld::Filter final : btOverlapFilterCallback {
  explicit Filter(const PhysicsWorld& world) : world(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    return world.ShouldPair(objectA->getUserIndex(), objectB->getUserIndex());
  }
  const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(configuration_.get(), *this);
  dispatcher_->setNearCallback(&PhysicsWorld::NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), configuration_.get());
  world_->setGravity(ToBullet(gravity_));
  // Resting and static things keep their boxes; whatever we move updates its own.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<Filter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  scene_.AddPhaseHook(FramePhase::Physics, this);
}

PhysicsWorld::~PhysicsWorld() {
  scene_.RemovePhaseHook(this);
  for (BodyRecord& r : records_) {
    if (r.inBulletWorld()) world_->removeRigidBody(r.body.get());
    if (r.collider) {
      r.collider->world_ = nullptr;
      r.collider->slot_ = -1;
    }
    if (Rigidbody* rb = r.rigidbody.get(); rb && rb->world_ == this) {
      rb->world_ = nullptr;
      rb->bodySlot_ = -1;
    }
  }
  records_.clear();
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  configuration_.reset();
}

// --- Settings ------------------------------------------------------------------------------

void PhysicsWorld::SetFixedTimeStep(float seconds) {
  if (seconds > 0 && std::isfinite(seconds)) fixedStep_ = seconds;
}

void PhysicsWorld::SetMaxStepsPerFrame(int steps) { maxSteps_ = std::max(1, steps); }

void PhysicsWorld::SetSleepDelay(float seconds) {
  if (seconds > 0 && std::isfinite(seconds)) sleepDelay_ = seconds;
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBullet(g));
  // Bullet only hands the new gravity to awake bodies; resting ones need it too.
  for (int32_t slot : dynamicSlots_) {
    BodyRecord& r = records_[slot];
    if (r.useGravity) r.body->setGravity(ToBullet(g));
    r.body->activate(true);
  }
}

void PhysicsWorld::SetLayersInteract(int a, int b, bool interact) {
  if (!LayerMatrix::Valid(a) || !LayerMatrix::Valid(b) || layers_.Interact(a, b) == interact)
    return;
  layers_.Set(a, b, interact);
  layersChanged_ = true;
}

bool PhysicsWorld::LayersInteract(int a, int b) const {
  return LayerMatrix::Valid(a) && LayerMatrix::Valid(b) && layers_.Interact(a, b);
}

size_t PhysicsWorld::bodyCount() const {
  size_t n = 0;
  for (const BodyRecord& r : records_) n += r.inBulletWorld() ? 1 : 0;
  return n;
}

size_t PhysicsWorld::awakeBodyCount() const {
  size_t n = 0;
  for (int32_t slot : dynamicSlots_) n += records_[slot].body->isActive() ? 1 : 0;
  return n;
}

// --- Stepping ------------------------------------------------------------------------------

void PhysicsWorld::RunPhase(FramePhase phase) {
  if (phase != FramePhase::Physics) return;
  accumulator_ += std::max(0.0f, scene_.time().deltaTime);
  stepsLastFrame_ = 0;
  FlushPending();
  SyncRecords(true);
  DeliverEvents();  // leaves of colliders switched off since the last frame
  while (accumulator_ + kStepEpsilon >= fixedStep_ && stepsLastFrame_ < maxSteps_) {
    // Handlers of the previous step may have moved or created things.
    if (stepsLastFrame_ > 0) {
      FlushPending();
      SyncRecords(false);
    }
    StepOnce();
    accumulator_ -= fixedStep_;
    ++stepsLastFrame_;
  }
  // A frame longer than the steps allowed drops the rest instead of owing it to the next.
  if (accumulator_ + kStepEpsilon >= fixedStep_) accumulator_ = 0;
  accumulator_ = std::max(accumulator_, 0.0);
}

void PhysicsWorld::StepOnce() {
  narrow_ = NarrowPhaseCounts{};
  ForgetStaleContacts();
  // Bullet keeps the sleep delay in a global: set this world's before its step.
  gDeactivationTime = sleepDelay_;
  world_->stepSimulation(fixedStep_, 0, fixedStep_);
  for (int32_t slot : wokenStatics_) {
    BodyRecord& r = records_[slot];
    if (!r.woken) continue;
    r.woken = false;
    if (r.body && r.kind == BodyKind::Static) r.body->setActivationState(ISLAND_SLEEPING);
  }
  wokenStatics_.clear();
  WriteBackDynamics();
  CollectPairs();
  DeliverEvents();
}

struct PhysicsWorld::ManifoldScratch {
  btManifoldArray manifolds;
};

void PhysicsWorld::ForgetStaleContacts() {
  // Bullet keeps contact points from step to step and only refreshes them, which holds for
  // bodies that push each other apart. Triggers and movers pass through or jump (teleports,
  // sweeps), so their old points can claim overlaps long gone: let the coming step find
  // them afresh. Pairs where both sides rest are not looked at by the step; they keep theirs.
  //
  // The walk goes over the broadphase pairs, not the dispatcher's manifold list: that list
  // also holds the continuous-collision manifolds of the last step, which Bullet releases
  // only at the start of the next one and which may still name a body destroyed since.
  if (!manifoldScratch_) manifoldScratch_ = std::make_unique<ManifoldScratch>();
  btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    if (!pair.m_algorithm) continue;
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->isActive() && !b->isActive()) continue;
    if (a->getUserIndex() < 0 || b->getUserIndex() < 0) continue;
    const BodyRecord& ra = records_[a->getUserIndex()];
    const BodyRecord& rb = records_[b->getUserIndex()];
    if (!(ra.trigger || rb.trigger || ra.kind == BodyKind::Mover || rb.kind == BodyKind::Mover))
      continue;
    btManifoldArray& manifolds = manifoldScratch_->manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int k = 0; k < manifolds.size(); ++k)
      if (manifolds[k]->getNumContacts() > 0) manifolds[k]->clearManifold();
  }
}

bool PhysicsWorld::Interacts(const BodyRecord& a, const BodyRecord& b) const {
  if (!layers_.Interact(a.layer, b.layer)) return false;
  // The pieces of one body or one character are one thing.
  if (a.owner && a.owner == b.owner) return false;
  // A character never bumps into what it carries (things parented to it keep their colliders).
  if (a.kind == BodyKind::Mover && b.collider->transform().IsChildOf(a.collider->transform()))
    return false;
  if (b.kind == BodyKind::Mover && a.collider->transform().IsChildOf(b.collider->transform()))
    return false;
  return true;
}

bool PhysicsWorld::ShouldPair(int32_t slotA, int32_t slotB) const {
  if (slotA < 0 || slotB < 0) return false;
  const BodyRecord& a = records_[slotA];
  const BodyRecord& b = records_[slotB];
  if (!a.collider || !b.collider || a.kind == BodyKind::None || b.kind == BodyKind::None)
    return false;
  // What a character carries (a stack of coconuts) rides along: it neither pushes what it
  // passes nor reports the volumes it passes through, which nothing would read.
  if (leanNarrowPhase_ && (a.carried || b.carried)) return false;
  // Two colliders that nothing moves but the game never report to each other.
  if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
  if (!Interacts(a, b)) return false;
  if (a.trigger || b.trigger) return true;
  // Between solids only a moving body or a mover has something to collide or report.
  return a.moving() || b.moving();
}

void PhysicsWorld::CollectPairs() {
  pairs_.BeginStep();
  for (int32_t slot : moverSlots_) records_[slot].depenetration = glm::vec3(0.0f);
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const int32_t slotA = m->getBody0()->getUserIndex();
    const int32_t slotB = m->getBody1()->getUserIndex();
    if (slotA < 0 || slotB < 0) continue;
    BodyRecord& a = records_[slotA];
    BodyRecord& b = records_[slotB];
    if (!a.collider || !b.collider) continue;
    int deepest = 0;
    for (int p = 1; p < points; ++p)
      if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance())
        deepest = p;
    const btManifoldPoint& point = m->getContactPoint(deepest);
    const float distance = point.getDistance();
    if (a.trigger || b.trigger) {
      // With shape tests on, the pairs carry the answer (AddShapeTestedPairs, below).
      if (!leanNarrowPhase_ && distance < 0) pairs_.Add(a.serial, slotA, b.serial, slotB, true);
      continue;
    }
    if (distance > kTouchDistance) continue;
    pairs_.Add(a.serial, slotA, b.serial, slotB, false);
    if (distance < -kPenetrationSlop) {
      // Something pushed into a mover (a kinematic body, a teleport): its next move backs out.
      const glm::vec3 push = ToGlm(point.m_normalWorldOnB) * -distance;
      if (a.kind == BodyKind::Mover && b.kind != BodyKind::Dynamic) a.depenetration += push;
      if (b.kind == BodyKind::Mover && a.kind != BodyKind::Dynamic) b.depenetration -= push;
    }
  }
  if (leanNarrowPhase_) AddShapeTestedPairs();
  changes_.clear();
  pairs_.EndStep(changes_);
  QueueChanges(true);
}

void PhysicsWorld::QueueChanges(bool withEvents) {
  for (const PairTracker::Change& change : changes_) {
    BodyRecord& a = records_[change.pair.slotA];
    BodyRecord& b = records_[change.pair.slotB];
    if (!a.collider || !b.collider) continue;
    if (change.pair.trigger) {
      if (withEvents)
        events_.push_back({change.began ? EventType::TriggerEnter : EventType::TriggerLeave,
                           a.collider, b.collider});
    } else if (change.began) {
      if (withEvents) events_.push_back({EventType::ContactBegin, a.collider, b.collider});
    } else {
      // A body resting on something that went away must fall.
      if (a.kind == BodyKind::Dynamic && a.body) a.body->activate(true);
      if (b.kind == BodyKind::Dynamic && b.body) b.body->activate(true);
    }
  }
  changes_.clear();
}

// --- Narrow phase --------------------------------------------------------------------------

namespace {

// A sphere or a capsule as a segment (a point for a sphere) and a radius, in world space.
bool AsSegment(const btCollisionObject& o, btVector3& a, btVector3& b, btScalar& radius) {
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& x = o.getWorldTransform();
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    a = b = x.getOrigin();
    radius = static_cast<const btSphereShape*>(shape)->getRadius();
    return true;
  }
  if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    btVector3 half(0, 0, 0);
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    a = x * half;
    b = x * -half;
    radius = capsule->getRadius();
    return true;
  }
  return false;
}

// Squared distance from the world-space segment p0..p1 (a point when they are equal) to a
// box-shaped collision object.
float SegmentToBoxDistance2(const btVector3& p0, const btVector3& p1,
                            const btCollisionObject& box) {
  const btTransform& x = box.getWorldTransform();
  const glm::vec3 h =
      ToGlm(static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin());
  // Into the box's frame (a rigid transform: its inverse is the transposed turn).
  const glm::vec3 a = ToGlm((p0 - x.getOrigin()) * x.getBasis());
  if (p0 == p1) return PointBoxDistance2(a, h);
  return SegmentBoxDistance2(a, ToGlm((p1 - x.getOrigin()) * x.getBasis()), h);
}

}  // namespace

std::optional<bool> PhysicsWorld::TriggerOverlap(const btCollisionObject& a,
                                                 const btCollisionObject& b) const {
  // The trigger is the volume; the other side is what may stand in it.
  const bool aIsVolume = records_[a.getUserIndex()].trigger;
  const btCollisionObject& volume = aIsVolume ? a : b;
  const btCollisionObject& other = aIsVolume ? b : a;
  btVector3 p0, p1;
  btScalar radius = 0;
  if (!AsSegment(other, p0, p1, radius)) return std::nullopt;
  const btCollisionShape* shape = volume.getCollisionShape();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return SegmentToBoxDistance2(p0, p1, volume) < radius * radius;
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar reach = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
    const btVector3& centre = volume.getWorldTransform().getOrigin();
    return SegmentPointDistance2(ToGlm(p0), ToGlm(p1), ToGlm(centre)) < reach * reach;
  }
  return std::nullopt;
}

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  PhysicsWorld& world = static_cast<Dispatcher&>(dispatcher).world;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(a, b)) return;  // both resting: last step's answer holds
  const int32_t slotA = a->getUserIndex(), slotB = b->getUserIndex();
  const bool trigger =
      slotA >= 0 && slotB >= 0 && (world.records_[slotA].trigger || world.records_[slotB].trigger);
  if (trigger && world.leanNarrowPhase_) {
    // An overlap is all a trigger reports: no contact points, no manifold. The answer is kept
    // in the pair so that it stands while both sides rest.
    if (const std::optional<bool> inside = world.TriggerOverlap(*a, *b)) {
      pair.m_internalTmpValue = *inside ? 1 : 0;
      ++world.narrow_.triggerShapeTests;
      return;
    }
  }
  if (!trigger && world.leanNarrowPhase_ && slotA >= 0 && slotB >= 0) {
    // A character standing on the ground or brushing a wall only needs to know that they
    // touch; Bullet's contact points are only wanted to push it out of something it is in.
    if (const std::optional<bool> touching = world.MoverTouchesStaticBox(*a, *b)) {
      pair.m_internalTmpValue = *touching ? 1 : 0;
      ++world.narrow_.solidShapeTests;
      return;
    }
    pair.m_internalTmpValue = 0;
  }
  ++(trigger ? world.narrow_.triggerContacts : world.narrow_.solidContacts);
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (trigger && world.leanNarrowPhase_) {
    // Shapes without a plain test (a mesh, a box inside a box) are settled by the contact
    // points, read back into the pair like the rest.
    int inside = 0;
    if (pair.m_algorithm) {
      btManifoldArray& manifolds = world.manifoldScratch_->manifolds;
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int k = 0; k < manifolds.size() && !inside; ++k)
        for (int p = 0; p < manifolds[k]->getNumContacts() && !inside; ++p)
          inside = manifolds[k]->getContactPoint(p).getDistance() < 0 ? 1 : 0;
    }
    pair.m_internalTmpValue = inside;
  }
}

std::optional<bool> PhysicsWorld::MoverTouchesStaticBox(const btCollisionObject& a,
                                                        const btCollisionObject& b) const {
  const BodyRecord& ra = records_[a.getUserIndex()];
  const BodyRecord& rb = records_[b.getUserIndex()];
  const bool aIsMover = ra.kind == BodyKind::Mover;
  if (!(aIsMover ? rb.kind == BodyKind::Static
                 : ra.kind == BodyKind::Static && rb.kind == BodyKind::Mover))
    return std::nullopt;
  const btCollisionObject& mover = aIsMover ? a : b;
  const btCollisionObject& box = aIsMover ? b : a;
  if (box.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return std::nullopt;
  btVector3 p0, p1;
  btScalar radius = 0;
  if (!AsSegment(mover, p0, p1, radius)) return std::nullopt;
  const float d2 = SegmentToBoxDistance2(p0, p1, box);
  const float gap = std::sqrt(d2) - radius;
  // In deeper than a push would undo: let the contact points say which way out.
  if (d2 == 0 || gap < -kPenetrationSlop) return std::nullopt;
  // Touching as far as Bullet would keep a contact point, and no farther than we count.
  const float reach =
      std::min({kTouchDistance,
                a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold)});
  return gap <= reach;
}

void PhysicsWorld::AddShapeTestedPairs() {
  btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& pair = pairs[i];
    if (pair.m_internalTmpValue != 1) continue;
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const int32_t slotA = a->getUserIndex(), slotB = b->getUserIndex();
    if (slotA < 0 || slotB < 0) continue;
    const BodyRecord& ra = records_[slotA];
    const BodyRecord& rb = records_[slotB];
    if (!ra.collider || !rb.collider) continue;
    pairs_.Add(ra.serial, slotA, rb.serial, slotB, ra.trigger || rb.trigger);
  }
}

// --- Events --------------------------------------------------------------------------------

void PhysicsWorld::DeliverEvents() {
  if (delivering_) return;  // the delivery already running picks up what was queued
  delivering_ = true;
  struct Done {
    PhysicsWorld& world;
    ~Done() {
      world.events_.clear();
      world.delivering_ = false;
    }
  } done{*this};
  // Handlers may queue more events (by switching colliders off): the loop reaches them too.
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event event = events_[i];
    if (Collider* a = event.a.get(); a && event.b.get()) Send(*a, *event.b.get(), event.type);
    if (Collider* b = event.b.get(); b && event.a.get()) Send(*b, *event.a.get(), event.type);
  }
}

void PhysicsWorld::Send(Collider& self, Collider& other, EventType type) {
  GameObject& go = self.gameObject();
  // Behaviours added by a handler wait for the next event.
  const size_t count = go.components().size();
  for (size_t i = 0; i < count && i < go.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(go.components()[i].get());
    if (!b || !b->isLive() || go.isDestroyed() || !go.activeInHierarchy()) continue;
    switch (type) {
      case EventType::TriggerEnter:
        b->OnTriggerEnter(other);
        break;
      case EventType::TriggerLeave:
        b->OnTriggerLeave(other);
        break;
      case EventType::ContactBegin:
        b->OnContactBegin(other);
        break;
    }
  }
}

}  // namespace engine
