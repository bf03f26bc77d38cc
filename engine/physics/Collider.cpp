#include "engine/physics/Collider.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // OnDisable always runs before destruction; this only guards against a world that was
  // never told (a component freed outside the scene's destruction path).
  if (world_) world_->Unregister(*this, false);
}

void Collider::Describe(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger);
  v.Field("layer", layer);
}

std::string Collider::Validate() const {
  if (layer < 0 || layer > 31) return "layer " + std::to_string(layer) + " is not between 0 and 31";
  return {};
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isLive()) return rb;
  }
  return nullptr;
}

bool Collider::inWorld() const { return world_ && world_->InWorld(*this); }

void Collider::OnEnable() { scene().Service<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this, true);
}

void Collider::OnDestroy() {
  // Leaves this collider still owes must go out while it exists to be named in them.
  if (PhysicsWorld* w = scene().FindService<PhysicsWorld>()) w->DeliverEvents();
}

}  // namespace engine
