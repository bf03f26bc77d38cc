// Rays, overlaps and the swept capsule that character movers move with.

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// A record can be there without a body, because Build makes none for a collider classified as None
// or a mesh that fails validation. Callers that need the body test for it as well, as InWorld
// does.
BodyRecord* PhysicsWorld::RecordOf(const Collider& c) {
  if (c.world_ != this || c.slot_ < 0) return nullptr;
  return &records_[c.slot_];
}

btRigidBody* PhysicsWorld::BodyOf(int32_t slot) { return records_[slot].body.get(); }

// Pushes the new transform into the body at once, so the mover's next sweep or ray meets a world
// that is up to date with it. A pending record is skipped because FlushPending will rebuild its
// body from the current transform anyway. Push also stores the change stamp, so SyncRecords does
// not repeat the work.
void PhysicsWorld::AfterMoverMoved(int32_t slot) {
  BodyRecord& r = records_[slot];
  if (r.body && !r.pending) Push(r);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask,
                                                bool hitTriggers) {
  const float length = glm::length(direction);
  // Written as negated comparisons so that NaN is turned away too. An infinite distance would put
  // the ray's end point at infinity.
  if (!(length > 0) || !(maxDistance > 0) || !std::isfinite(maxDistance)) return std::nullopt;
  // Builds bodies for colliders registered or marked dirty since the last flush. Moving a body
  // that is already built is Push's work, not done here.
  FlushPending();
  // Only the heading of direction counts: (0, 0, 2) with maxDistance 10 reaches 10 units, not 20.
  const glm::vec3 dir = direction / length;
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + dir * maxDistance);

  struct Closest final : btCollisionWorld::ClosestRayResultCallback {
    Closest(const btVector3& from, const btVector3& to, const PhysicsWorld& world, uint32_t mask,
            bool triggers)
        : ClosestRayResultCallback(from, to), world(world), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const int32_t slot =
          static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
      if (slot < 0) return false;
      const BodyRecord& r = world.records_[slot];
      // Replaces Bullet's group and mask test. With mask 5 (binary 101), layer 2 gives (5 >> 2) &
      // 1 = 1 and is hit, layer 1 gives 0 and is passed through. Build keeps r.layer within 0..31,
      // so the shift stays defined.
      return r.collider && (triggers || !r.trigger) && ((mask >> r.layer) & 1u) != 0;
    }
    const PhysicsWorld& world;
    uint32_t mask;
    bool triggers;
  } closest(from, to, *this, layerMask, hitTriggers);

  world_->rayTest(from, to, closest);
  if (!closest.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.point = ToGlm(closest.m_hitPointWorld);
  const btVector3 n = closest.m_hitNormalWorld;
  // A zero normal cannot be normalized, so the hit then faces back along the ray.
  hit.normal = n.length2() > 0 ? ToGlm(n.normalized()) : -dir;
  // The fraction runs over a segment exactly maxDistance long: 0.25 of 20 is a distance of 5.
  hit.distance = closest.m_closestHitFraction * maxDistance;
  hit.collider = records_[closest.m_collisionObject->getUserIndex()].collider;
  return hit;
}

// Appends to out without clearing it and returns how many colliders this call added.
size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                   std::vector<Collider*>& out, uint32_t layerMask,
                                   bool includeTriggers) {
  if (!(radius > 0)) return 0;
  FlushPending();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
  // Slots start at 0, so -1 lets addSingleResult tell the probe from a body that has a record.
  probe.setUserIndex(-1);

  struct Gather final : btCollisionWorld::ContactResultCallback {
    Gather(const PhysicsWorld& world, std::vector<Collider*>& out, uint32_t mask, bool triggers)
        : world(world), out(out), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const int32_t slot =
          static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
      if (slot < 0) return false;
      const BodyRecord& r = world.records_[slot];
      return r.collider && (triggers || !r.trigger) && ((mask >> r.layer) & 1u) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // Bullet also reports points where the shapes are close but still apart; a distance of
      // exactly 0 counts as touching.
      if (point.getDistance() > 0) return 0;
      // The probe may come as either of the two objects, so take whichever has a slot.
      int32_t slot = a->getCollisionObject()->getUserIndex();
      if (slot < 0) slot = b->getCollisionObject()->getUserIndex();
      if (slot < 0) return 0;
      Collider* c = world.records_[slot].collider;
      // One body can yield several contact points. The search starts at first, so only this call's
      // results are compared: with 2 entries already in out, it begins at index 2.
      if (c &&
          std::find(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), c) == out.end())
        out.push_back(c);
      return 0;
    }
    const PhysicsWorld& world;
    std::vector<Collider*>& out;
    uint32_t mask;
    bool triggers;
    size_t first = 0;
  } gather(*this, out, layerMask, includeTriggers);
  // Must be set before contactTest, which runs addSingleResult.
  gather.first = out.size();
  world_->contactTest(&probe, gather);
  return out.size() - gather.first;
}

// Moves the mover's own shape, kept upright as in PlacementOf, between two positions of the
// shape's centre, not of the object. Pending changes are not flushed here, and hit is left
// untouched when the result is false.
bool PhysicsWorld::SweepMover(int32_t slot, const glm::vec3& from, const glm::vec3& to,
                              SweepHit& hit) {
  const BodyRecord& self = records_[slot];
  if (!self.body || glm::length(to - from) <= 0) return false;

  struct Nearest final : btCollisionWorld::ConvexResultCallback {
    Nearest(const PhysicsWorld& world, const BodyRecord& self, const btVector3& dir)
        : world(world), self(self), dir(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const int32_t other =
          static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
      if (other < 0) return false;
      const BodyRecord& r = world.records_[other];
      // The sweep starts inside the mover's own body, which would otherwise block it at once.
      if (&r == &self || !r.collider || r.trigger || r.kind == BodyKind::None) return false;
      return world.Interacts(self, r);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
      btVector3 n = normalInWorldSpace
                        ? result.m_hitNormalLocal
                        : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                              result.m_hitNormalLocal;
      // Surfaces the move does not go into (it slides along or leaves them) do not block:
      // this is what lets a mover that was pushed into something walk out of it.
      if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
      m_closestHitFraction = result.m_hitFraction;
      normal = n;
      point = result.m_hitPointLocal;  // world space for sweeps
      return result.m_hitFraction;
    }
    const PhysicsWorld& world;
    const BodyRecord& self;
    btVector3 dir;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
  } nearest(*this, self, ToBullet(glm::normalize(to - from)));

  // The cast needs a convex shape; of those CreateShape makes, only the triangle mesh is not.
  const auto* shape = static_cast<const btConvexShape*>(self.btShape.get());
  world_->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), ToBullet(from)),
                          btTransform(btQuaternion::getIdentity(), ToBullet(to)), nearest);
  // The fraction starts at 1 and drops only for accepted surfaces, so a sweep that merely slides
  // along things counts as free.
  if (!nearest.hasHit()) return false;
  hit.fraction = nearest.m_closestHitFraction;
  const float len = nearest.normal.length();
  hit.normal = len > 0 ? ToGlm(nearest.normal / len) : glm::vec3(0, 1, 0);
  hit.point = ToGlm(nearest.point);
  return true;
}

// Uses the same filter as SweepMover but a thin ray and no test of the surface's direction. The
// fraction is measured from from to to: a ray from height 1 down to -1 meets a floor at 0 with
// fraction 0.5.
bool PhysicsWorld::RayForMover(int32_t slot, const glm::vec3& from, const glm::vec3& to,
                               SweepHit& hit) {
  const BodyRecord& self = records_[slot];
  struct Closest final : btCollisionWorld::ClosestRayResultCallback {
    Closest(const btVector3& from, const btVector3& to, const PhysicsWorld& world,
            const BodyRecord& self)
        : ClosestRayResultCallback(from, to), world(world), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const int32_t other =
          static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
      if (other < 0) return false;
      const BodyRecord& r = world.records_[other];
      return &r != &self && r.collider && !r.trigger && r.kind != BodyKind::None &&
             world.Interacts(self, r);
    }
    const PhysicsWorld& world;
    const BodyRecord& self;
  } closest(ToBullet(from), ToBullet(to), *this, self);
  world_->rayTest(ToBullet(from), ToBullet(to), closest);
  if (!closest.hasHit()) return false;
  const float len = closest.m_hitNormalWorld.length();
  hit.normal = len > 0 ? ToGlm(closest.m_hitNormalWorld / len) : glm::vec3(0, 1, 0);
  hit.point = ToGlm(closest.m_hitPointWorld);
  hit.fraction = closest.m_closestHitFraction;
  return true;
}

}  // namespace engine
