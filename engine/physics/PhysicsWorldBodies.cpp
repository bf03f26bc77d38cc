// Registration of colliders, building their Bullet bodies and keeping them in step with
// the transforms (the rest of PhysicsWorld is in PhysicsWorld.cpp and PhysicsWorldQueries.cpp).

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TreeWalk.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct PhysicsWorld::Classification {
  BodyKind kind = BodyKind::None;
  Rigidbody* rigidbody = nullptr;  // the Rigidbody on the collider's own object, if any
};

namespace {

constexpr float kMinExtent = 1e-3f;  // shapes never shrink to nothing (a tween may scale to 0)

bool IsPrimitive(const Collider& c) {
  switch (c.shape().type) {
    case ColliderShape::Type::Box:
    case ColliderShape::Type::Sphere:
    case ColliderShape::Type::Capsule:
      return dynamic_cast<const CharacterMover*>(&c) == nullptr;
    default:
      return false;
  }
}

// The collider a non-kinematic Rigidbody moves: the first live solid primitive on its
// object, or the first live trigger primitive when there is no solid one.
const Collider* BodyColliderOf(const GameObject& go) {
  const Collider* firstTrigger = nullptr;
  for (const auto& comp : go.components()) {
    const auto* c = dynamic_cast<const Collider*>(comp.get());
    if (!c || !c->isLive() || !IsPrimitive(*c)) continue;
    if (!c->isTrigger) return c;
    if (!firstTrigger) firstTrigger = c;
  }
  return firstTrigger;
}

Rigidbody* LiveRigidbodyOn(const GameObject& go) {
  Rigidbody* rb = go.GetComponent<Rigidbody>();
  return rb && rb->isLive() ? rb : nullptr;
}

uint64_t LineageOf(const Transform& t) {
  uint64_t h = 1469598103934665603ull;
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    const ObjectId id = p->id();
    h = (h ^ ((static_cast<uint64_t>(id.generation) << 32) | id.index)) * 1099511628211ull;
  }
  return h;
}

// The object whose body or character a collider belongs to: the nearest one at or above it
// with a live Rigidbody or CharacterMover.
ObjectId OwnerOf(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent()) {
    const GameObject& go = p->gameObject();
    const CharacterMover* mover = go.GetComponent<CharacterMover>();
    if (LiveRigidbodyOn(go) || (mover && mover->isLive())) return go.id();
  }
  return {};
}

glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

float Largest(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

btTransform PlacementOf(const BodyRecord& r, const Transform& t) {
  const glm::quat rotation = t.rotation();
  const glm::vec3 center = t.position() + rotation * (r.shape.center * t.lossyScale());
  // Movers stay upright whatever their object's turn.
  const glm::quat bodyRotation = r.kind == BodyKind::Mover ? glm::quat(1, 0, 0, 0) : rotation;
  return btTransform(ToBullet(bodyRotation), ToBullet(center));
}

}  // namespace

// --- Registration --------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  if (c.world_) return;
  int32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int32_t>(records_.size());
    records_.emplace_back();
  }
  BodyRecord& r = records_[slot];
  r.collider = &c;
  r.serial = nextSerial_++;
  r.kind = BodyKind::None;
  r.pending = true;
  c.world_ = this;
  c.slot_ = slot;
  dirty_.push_back({slot, r.serial});
  RefreshNeighbours(c);
}

void PhysicsWorld::Unregister(Collider& c, bool fromLifecycle) {
  if (c.world_ != this || c.slot_ < 0) return;
  const int32_t slot = c.slot_;
  BodyRecord& r = records_[slot];
  changes_.clear();
  pairs_.Remove(r.serial, changes_);
  QueueChanges(fromLifecycle);
  DestroyBody(slot);
  r.collider = nullptr;
  r.serial = 0;
  r.pending = false;
  r.rigidbody.reset();
  r.moverCapsule.reset();
  freeSlots_.push_back(slot);
  c.world_ = nullptr;
  c.slot_ = -1;
  // From the destructor the object may be half torn down: touch nothing more.
  if (!fromLifecycle) return;
  RefreshNeighbours(c);
  // The leaves wait for the next delivery (the next physics phase, or the collider's
  // destruction, whichever comes first), so switching a collider off never calls game
  // code from inside the switch.
}

void PhysicsWorld::RefreshNeighbours(Collider& c) {
  // A mover absorbs the capsule collider beside it and carries what is below it; a
  // Rigidbody's choice of body collider depends on every collider on its object.
  GameObject& go = c.gameObject();
  if (dynamic_cast<CharacterMover*>(&c)) {
    MarkObjectDirty(go, true);
  } else if (go.GetComponent<Rigidbody>()) {
    MarkObjectDirty(go, false);
  } else if (dynamic_cast<CapsuleCollider*>(&c)) {
    // A capsule coming or going beside a mover gives the mover its shape or takes it back.
    if (auto* mover = go.GetComponent<CharacterMover>()) MarkDirty(*mover);
  }
}

void PhysicsWorld::MarkDirty(Collider& c) {
  if (c.world_ != this || c.slot_ < 0) return;
  BodyRecord& r = records_[c.slot_];
  if (r.pending) return;
  r.pending = true;
  dirty_.push_back({c.slot_, r.serial});
}

void PhysicsWorld::MarkObjectDirty(GameObject& go, bool subtree) {
  WalkTree(go.transform(), walkStack_, [&](Transform& t) {
    for (const auto& comp : t.gameObject().components())
      if (auto* c = dynamic_cast<Collider*>(comp.get())) MarkDirty(*c);
    return subtree ? TreeWalk::Continue : TreeWalk::Stop;
  });
}

bool PhysicsWorld::InWorld(const Collider& c) {
  FlushPending();
  const BodyRecord* r = RecordOf(c);
  return r && r->body != nullptr;
}

PhysicsWorld::Classification PhysicsWorld::Classify(Collider& c) const {
  Classification out;
  GameObject& go = c.gameObject();
  if (!c.isLive() || go.isDestroyed() || !go.activeInHierarchy()) return out;
  if (dynamic_cast<CharacterMover*>(&c)) {
    out.kind = BodyKind::Mover;
    return out;
  }
  const bool hasMover = go.GetComponent<CharacterMover>() != nullptr;
  if (hasMover && dynamic_cast<CapsuleCollider*>(&c)) return out;  // the mover stands for it
  if (Rigidbody* rb = LiveRigidbodyOn(go)) {
    out.rigidbody = rb;
    const bool isBody = !rb->isKinematic && !hasMover && BodyColliderOf(go) == &c;
    out.kind = isBody ? BodyKind::Dynamic : BodyKind::Kinematic;
    return out;
  }
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) {
    const GameObject& above = p->gameObject();
    const CharacterMover* mover = above.GetComponent<CharacterMover>();
    if (LiveRigidbodyOn(above) || (mover && mover->isLive())) {
      out.kind = BodyKind::Kinematic;
      return out;
    }
  }
  out.kind = BodyKind::Static;
  return out;
}

namespace {

// A mover takes the shape of the capsule collider beside it, standing upright.
ColliderShape MoverShape(const Collider& mover, const CapsuleCollider* capsule) {
  if (!capsule) return mover.shape();
  ColliderShape s = capsule->shape();
  s.axis = ColliderShape::Axis::Y;
  return s;
}

}  // namespace

ColliderShape PhysicsWorld::ShapeOf(Collider& c) const {
  if (dynamic_cast<CharacterMover*>(&c))
    return MoverShape(c, c.gameObject().GetComponent<CapsuleCollider>());
  return c.shape();
}

// --- Building ------------------------------------------------------------------------------

void PhysicsWorld::FlushPending() {
  // Building runs no game code, so the list cannot grow while it is walked.
  for (const Dirty& d : dirty_) {
    if (d.slot >= static_cast<int32_t>(records_.size())) continue;
    BodyRecord& r = records_[d.slot];
    if (!r.collider || r.serial != d.serial) continue;
    r.pending = false;
    Build(d.slot);
  }
  dirty_.clear();
}

void PhysicsWorld::Build(int32_t slot) {
  BodyRecord& r = records_[slot];
  Collider& c = *r.collider;
  const Classification cls = Classify(c);
  DestroyBody(slot);
  if (cls.kind == BodyKind::None) return;

  const ColliderShape shape = ShapeOf(c);
  if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
    mesh->error_ = mesh->Validate();
    if (!mesh->error_.empty()) {
      LogWarning("physics: MeshCollider on '" + c.gameObject().path() + "': " + mesh->error_ +
                 "; it takes no part");
      return;
    }
  }
  r.layerField = c.layer;
  r.layer = c.layer;
  if (!LayerMatrix::Valid(c.layer)) {
    LogWarning("physics: " + std::string(c.TypeName()) + " on '" + c.gameObject().path() +
               "': layer " + std::to_string(c.layer) + " is not 0..31; using layer 0");
    r.layer = 0;
  }
  r.kind = cls.kind;
  r.trigger = c.isTrigger && cls.kind != BodyKind::Mover;
  r.shape = shape;
  r.moverCapsule =
      cls.kind == BodyKind::Mover ? c.gameObject().GetComponent<CapsuleCollider>() : nullptr;
  r.rigidbody = cls.rigidbody;
  r.rbKinematic = cls.rigidbody && cls.rigidbody->isKinematic;
  r.depenetration = glm::vec3(0.0f);

  Transform& t = c.transform();
  r.scale = AbsScale(t);
  CreateShape(r, r.scale);

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.btShape.get(), btVector3(0, 0, 0));
  info.m_friction = 0.5f;
  info.m_restitution = 0.0f;
  info.m_rollingFriction = 0.0f;
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setUserIndex(slot);
  int flags = r.body->getCollisionFlags();
  if (r.kind == BodyKind::Kinematic || r.kind == BodyKind::Mover) {
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r.body->setCollisionFlags(flags);

  const btTransform placement = PlacementOf(r, t);
  r.body->setWorldTransform(placement);
  r.body->setInterpolationWorldTransform(placement);
  r.stamp = t.changeStamp();
  r.lineage = LineageOf(t);
  r.owner = OwnerOf(t);
  r.carried = false;
  if (r.kind == BodyKind::Kinematic) {
    for (const Transform* p = t.parent(); p && !r.carried; p = p->parent())
      r.carried = p->gameObject().GetComponent<CharacterMover>() != nullptr;
  }

  if (r.kind == BodyKind::Dynamic) {
    Rigidbody& rb = *cls.rigidbody;
    r.body->setFlags(r.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    ApplyBodySettings(r);
    // Small fast bodies (a small object dropped from high up) must not tunnel through the ground.
    const float reach =
        shape.type == ColliderShape::Type::Box
            ? 0.5f * std::min(shape.size.x, std::min(shape.size.y, shape.size.z)) * Largest(r.scale)
            : shape.radius * Largest(r.scale);
    r.body->setCcdMotionThreshold(std::max(reach, kMinExtent));
    r.body->setCcdSweptSphereRadius(std::max(reach * 0.8f, kMinExtent));
    r.body->setRollingFriction(0.05f);
    r.body->setSpinningFriction(0.05f);
    r.body->setLinearVelocity(ToBullet(rb.pendingVelocity_));
    r.body->setAngularVelocity(ToBullet(rb.pendingAngularVelocity_));
    if (rb.pendingForce_ != glm::vec3(0.0f)) r.body->applyCentralForce(ToBullet(rb.pendingForce_));
    rb.pendingForce_ = glm::vec3(0.0f);
    rb.world_ = this;
    rb.bodySlot_ = slot;
    dynamicSlots_.push_back(slot);
  } else if (cls.rigidbody) {
    // A body that turns kinematic is carried by the game from now on: it keeps no motion.
    cls.rigidbody->pendingVelocity_ = glm::vec3(0.0f);
    cls.rigidbody->pendingAngularVelocity_ = glm::vec3(0.0f);
  }
  if (r.kind == BodyKind::Mover) moverSlots_.push_back(slot);

  AddToWorld(r);
  Wake(slot);
}

void PhysicsWorld::AddToWorld(BodyRecord& r) {
  // What a character carries rides along outside Bullet's world: it has no pairs to find,
  // and moving it with its carrier every frame would only churn the broadphase.
  if (leanNarrowPhase_ && r.carried) return;
  // Filtering is done by our own pair filter; group and mask only keep Bullet's default
  // filter out of the way.
  world_->addRigidBody(r.body.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
  if (r.kind == BodyKind::Dynamic) ApplyBodySettings(r);  // adding resets gravity
}

void PhysicsWorld::Wake(int32_t slot) {
  BodyRecord& r = records_[slot];
  if (!r.body) return;
  if (r.kind == BodyKind::Static) {
    // A static collider that moved (or appeared) is awake for one step, so that its pairs
    // with resting things are looked at; it goes back to rest after the step.
    r.body->setActivationState(ACTIVE_TAG);
    if (!r.woken) {
      r.woken = true;
      wokenStatics_.push_back(slot);
    }
  } else {
    r.body->activate(true);
  }
}

void PhysicsWorld::DestroyBody(int32_t slot) {
  BodyRecord& r = records_[slot];
  if (r.body) {
    if (r.inBulletWorld()) world_->removeRigidBody(r.body.get());
    r.body.reset();
  }
  r.btShape.reset();
  r.meshInterface.reset();
  r.meshVertices.clear();
  r.meshIndices.clear();
  if (r.kind == BodyKind::Dynamic) {
    dynamicSlots_.erase(std::remove(dynamicSlots_.begin(), dynamicSlots_.end(), slot),
                        dynamicSlots_.end());
  }
  if (r.kind == BodyKind::Mover) {
    moverSlots_.erase(std::remove(moverSlots_.begin(), moverSlots_.end(), slot), moverSlots_.end());
  }
  if (Rigidbody* rb = r.rigidbody.get(); rb && rb->world_ == this && rb->bodySlot_ == slot) {
    rb->world_ = nullptr;
    rb->bodySlot_ = -1;
  }
  r.woken = false;
  r.kind = BodyKind::None;
}

void PhysicsWorld::CreateShape(BodyRecord& r, const glm::vec3& scale) {
  r.btShape.reset();
  r.meshInterface.reset();
  switch (r.shape.type) {
    case ColliderShape::Type::Box:
      r.btShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      break;
    case ColliderShape::Type::Sphere:
      r.btShape = std::make_unique<btSphereShape>(0.5f);
      break;
    case ColliderShape::Type::Capsule:
      // A unit capsule (radius 1, straight part 2) that ApplyScale stretches in place.
      if (r.shape.axis == ColliderShape::Axis::X) {
        r.btShape = std::make_unique<btCapsuleShapeX>(1.0f, 2.0f);
      } else if (r.shape.axis == ColliderShape::Axis::Z) {
        r.btShape = std::make_unique<btCapsuleShapeZ>(1.0f, 2.0f);
      } else {
        r.btShape = std::make_unique<btCapsuleShape>(1.0f, 2.0f);
      }
      break;
    case ColliderShape::Type::Cylinder:
      r.btShape = std::make_unique<btCylinderShape>(btVector3(1.0f, 1.0f, 1.0f));
      break;
    case ColliderShape::Type::Mesh: {
      // The scale is baked into the vertices: a triangle tree is costly to rescale anyway.
      const auto& mesh = static_cast<const MeshCollider&>(*r.collider);
      r.meshVertices.resize(mesh.vertices.size());
      for (size_t i = 0; i < mesh.vertices.size(); ++i)
        r.meshVertices[i] = mesh.vertices[i] * scale[i % 3];
      r.meshIndices.resize(mesh.triangles.size());
      for (size_t i = 0; i < mesh.triangles.size(); ++i)
        r.meshIndices[i] = static_cast<int>(mesh.triangles[i]);
      r.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(),
          static_cast<int>(3 * sizeof(int)), static_cast<int>(r.meshVertices.size() / 3),
          r.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      r.btShape = std::make_unique<btBvhTriangleMeshShape>(r.meshInterface.get(), true);
      r.scale = scale;
      return;
    }
  }
  ApplyScale(r, scale);
}

void PhysicsWorld::ApplyScale(BodyRecord& r, const glm::vec3& scale) {
  const ColliderShape& s = r.shape;
  switch (s.type) {
    case ColliderShape::Type::Box: {
      auto& box = static_cast<btBoxShape&>(*r.btShape);
      const glm::vec3 size = glm::max(glm::abs(s.size) * scale, glm::vec3(2 * kMinExtent));
      const float smallestHalf = 0.5f * std::min(size.x, std::min(size.y, size.z));
      // The margin lies inside a box; keep it small against the box, then rescale exactly.
      box.setMargin(0);
      box.setLocalScaling(ToBullet(size));
      box.setMargin(std::min(0.04f, 0.2f * smallestHalf));
      break;
    }
    case ColliderShape::Type::Sphere:
      static_cast<btSphereShape&>(*r.btShape)
          .setUnscaledRadius(std::max(std::abs(s.radius) * Largest(scale), kMinExtent));
      break;
    case ColliderShape::Type::Capsule: {
      const int axis = static_cast<int>(s.axis);
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float radius = std::max(std::abs(s.radius) * across, kMinExtent);
      const float halfStraight =
          std::max(0.5f * std::abs(s.height) * scale[axis] - radius, kMinExtent * 0.1f);
      btVector3 scaling(radius, radius, radius);
      scaling[axis] = halfStraight;
      r.btShape->setLocalScaling(scaling);
      break;
    }
    case ColliderShape::Type::Cylinder: {
      auto& cylinder = static_cast<btCylinderShape&>(*r.btShape);
      const float radius = std::max(std::abs(s.radius) * std::max(scale.x, scale.z), kMinExtent);
      const float half = std::max(0.5f * std::abs(s.height) * scale.y, kMinExtent);
      cylinder.setMargin(0);
      cylinder.setLocalScaling(btVector3(radius, half, radius));
      cylinder.setMargin(std::min(0.04f, 0.2f * std::min(radius, half)));
      break;
    }
    case ColliderShape::Type::Mesh:
      break;  // scale is baked into the triangles; a new scale rebuilds (see Push)
  }
  r.scale = scale;
  if (r.body) {
    if (r.kind == BodyKind::Dynamic) ApplyBodySettings(r);
    if (r.inBulletWorld()) world_->updateSingleAabb(r.body.get());
  }
}

void PhysicsWorld::ApplyBodySettings(BodyRecord& r) {
  Rigidbody* rb = r.rigidbody.get();
  if (!rb || !r.body) return;
  r.mass = std::max(rb->mass, 1e-4f);
  r.drag = std::clamp(rb->drag, 0.0f, 1.0f);
  r.angularDrag = std::clamp(rb->angularDrag, 0.0f, 1.0f);
  r.useGravity = rb->useGravity;
  btVector3 inertia(0, 0, 0);
  r.btShape->calculateLocalInertia(r.mass, inertia);
  r.body->setMassProps(r.mass, inertia);
  r.body->updateInertiaTensor();
  r.body->setDamping(r.drag, r.angularDrag);
  if (r.useGravity) {
    r.body->setFlags(r.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    r.body->setGravity(ToBullet(gravity_));
  } else {
    r.body->setFlags(r.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.body->setGravity(btVector3(0, 0, 0));
  }
}

// --- Keeping in step with the transforms --------------------------------------------------

void PhysicsWorld::Push(BodyRecord& r) {
  Transform& t = r.collider->transform();
  if (LineageOf(t) != r.lineage) {
    // Re-parented: what it may touch and what it is (a follower below a body or mover) may
    // have changed, and Bullet only filters pairs when they first appear. Rebuild it.
    GameObject& go = r.collider->gameObject();
    if (go.GetComponent<Rigidbody>()) {
      MarkObjectDirty(go, false);
    } else {
      MarkDirty(*r.collider);
    }
    return;
  }
  if (!r.inBulletWorld()) {
    // Carried: only putting it down (a new parent, above) brings it back.
    r.stamp = t.changeStamp();
    return;
  }
  const glm::vec3 scale = AbsScale(t);
  if (scale != r.scale) {
    if (r.shape.type == ColliderShape::Type::Mesh) {
      MarkDirty(*r.collider);
      return;
    }
    ApplyScale(r, scale);
  }
  const btTransform placement = PlacementOf(r, t);
  r.body->setWorldTransform(placement);
  r.body->setInterpolationWorldTransform(placement);
  world_->updateSingleAabb(r.body.get());
  r.stamp = t.changeStamp();
  const int32_t slot = r.body->getUserIndex();
  Wake(slot);
  if (r.kind == BodyKind::Static) {
    // Bodies resting on a static collider that moved must notice it (Bullet wakes what
    // touches kinematic bodies itself).
    for (const PairTracker::Pair& p : pairs_.pairs()) {
      if (p.trigger || (p.slotA != slot && p.slotB != slot)) continue;
      BodyRecord& other = records_[p.slotA == slot ? p.slotB : p.slotA];
      if (other.kind == BodyKind::Dynamic && other.body) other.body->activate(true);
    }
  }
}

void PhysicsWorld::SyncRecords(bool full) {
  if (layersChanged_) {
    // Pairs are filtered when they appear: put every body back so all pairs are filtered anew.
    layersChanged_ = false;
    for (BodyRecord& r : records_) {
      if (!r.inBulletWorld()) continue;
      world_->removeRigidBody(r.body.get());
      AddToWorld(r);
      Wake(r.body->getUserIndex());
    }
  }
  for (BodyRecord& r : records_) {
    if (!r.collider) continue;
    Collider& c = *r.collider;
    if (!c.isLive()) {
      // Destroyed by a handler earlier in this physics phase: it goes at the end of the
      // frame, but takes no part in the steps left (its leaves go out with the next step).
      Unregister(c, true);
      continue;
    }
    if (!r.body || r.pending) continue;
    if (full) {
      GameObject& go = c.gameObject();
      bool roleChanged =
          c.layer != r.layerField || (r.kind != BodyKind::Mover && c.isTrigger != r.trigger);
      if (r.rigidbody.wasSet()) {
        const Rigidbody* rb = r.rigidbody.get();
        roleChanged = roleChanged || !rb || rb->isKinematic != r.rbKinematic;
      }
      if (roleChanged) {
        if (go.GetComponent<Rigidbody>()) {
          MarkObjectDirty(go, false);
        } else {
          MarkDirty(c);
        }
        continue;
      }
      const ColliderShape shape =
          r.kind == BodyKind::Mover ? MoverShape(c, r.moverCapsule.get()) : c.shape();
      if (!(shape == r.shape)) {
        if (shape.type != r.shape.type || shape.axis != r.shape.axis ||
            shape.meshVersion != r.shape.meshVersion || shape.type == ColliderShape::Type::Mesh) {
          MarkDirty(c);
          continue;
        }
        r.shape = shape;
        ApplyScale(r, r.scale);
        r.stamp = 0;  // the centre may have moved: place it again below
      }
      if (r.kind == BodyKind::Dynamic) {
        const Rigidbody* rb = r.rigidbody.get();
        if (rb && (std::max(rb->mass, 1e-4f) != r.mass || rb->useGravity != r.useGravity ||
                   std::clamp(rb->drag, 0.0f, 1.0f) != r.drag ||
                   std::clamp(rb->angularDrag, 0.0f, 1.0f) != r.angularDrag)) {
          ApplyBodySettings(r);
          r.body->activate(true);
        }
      }
    }
    if (c.transform().changeStamp() != r.stamp) Push(r);
  }
  if (!dirty_.empty()) FlushPending();
}

void PhysicsWorld::WriteBackDynamics() {
  for (int32_t slot : dynamicSlots_) {
    BodyRecord& r = records_[slot];
    if (!r.body->isActive()) continue;
    const btTransform& placement = r.body->getWorldTransform();
    Transform& t = r.collider->transform();
    const glm::quat rotation = glm::normalize(ToGlm(placement.getRotation()));
    t.SetPosition(ToGlm(placement.getOrigin()) - rotation * (r.shape.center * t.lossyScale()));
    t.SetRotation(rotation);
    r.stamp = t.changeStamp();
  }
}

}  // namespace engine
