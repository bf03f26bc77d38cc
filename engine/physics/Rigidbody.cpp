/*
 * Sends motion requests to the live Bullet body when there is one, and otherwise stores them in
 * pending fields. A body counts as present when world_ is set and bodySlot_ is not negative; the
 * methods here test both but change neither. Enabling or disabling builds and removes nothing
 * directly: it marks the object dirty in PhysicsWorld.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::Describe(FieldVisitor& v) {
  v.Field("mass", mass);
  v.Field("useGravity", useGravity);
  v.Field("isKinematic", isKinematic);
  v.Field("drag", drag);
  v.Field("angularDrag", angularDrag);
}

void Rigidbody::SetKinematic(bool kinematic) { isKinematic = kinematic; }

std::string Rigidbody::Validate() const {
  // The negated comparisons here and below also reject NaN, which fails every ordered comparison.
  if (!(mass > 0)) return "mass must be more than 0";
  if (!(drag >= 0 && drag <= 1) || !(angularDrag >= 0 && angularDrag <= 1))
    return "drag and angularDrag must be between 0 and 1";
  return {};
}

// The body exists only while a dynamic collider carries this Rigidbody; until then (and
// while kinematic) the requested motion waits in the pending fields.
glm::vec3 Rigidbody::velocity() const {
  if (world_ && bodySlot_ >= 0) return ToGlm(world_->BodyOf(bodySlot_)->getLinearVelocity());
  // A pending velocity stays stored while kinematic; it is only hidden from the reader.
  return isKinematic ? glm::vec3(0.0f) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (world_ && bodySlot_ >= 0) {
    btRigidBody* body = world_->BodyOf(bodySlot_);
    body->setLinearVelocity(ToBullet(v));
    // Bullet does not move a sleeping body, so a nonzero velocity must wake it; setting zero lets
    // it sleep on.
    if (v != glm::vec3(0.0f)) body->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (world_ && bodySlot_ >= 0) return ToGlm(world_->BodyOf(bodySlot_)->getAngularVelocity());
  return isKinematic ? glm::vec3(0.0f) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (world_ && bodySlot_ >= 0) {
    btRigidBody* body = world_->BodyOf(bodySlot_);
    body->setAngularVelocity(ToBullet(w));
    if (w != glm::vec3(0.0f)) body->activate(true);
  } else {
    pendingAngularVelocity_ = w;
  }
}

void Rigidbody::AddForce(const glm::vec3& force) {
  if (world_ && bodySlot_ >= 0) {
    btRigidBody* body = world_->BodyOf(bodySlot_);
    body->applyCentralForce(ToBullet(force));
    body->activate(true);
  } else {
    // Adds up, so two pushes of 3 wait as 6, whereas SetVelocity replaces its pending value.
    pendingForce_ += force;
  }
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
  if (world_ && bodySlot_ >= 0) {
    btRigidBody* body = world_->BodyOf(bodySlot_);
    body->applyCentralImpulse(ToBullet(impulse));
    body->activate(true);
  } else {
    // Without a body the impulse becomes a velocity change: 6 at mass 2 adds 3. The floor prevents
    // division by zero.
    pendingVelocity_ += impulse / std::max(mass, 1e-4f);
  }
}

bool Rigidbody::isSleeping() const {
  return world_ && bodySlot_ >= 0 && !world_->BodyOf(bodySlot_)->isActive();
}

void Rigidbody::WakeUp() {
  if (world_ && bodySlot_ >= 0) world_->BodyOf(bodySlot_)->activate(true);
}

void Rigidbody::OnEnable() { scene().Service<PhysicsWorld>().MarkObjectDirty(gameObject(), true); }

void Rigidbody::OnDisable() {
  // Does nothing when the scene has no physics world.
  if (PhysicsWorld* w = scene().FindService<PhysicsWorld>()) w->MarkObjectDirty(gameObject(), true);
}

}  // namespace engine
