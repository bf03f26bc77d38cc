#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class CapsuleCollider;
class Collider;
class Rigidbody;

/// What a registered collider is in the simulation.
enum class BodyKind : uint8_t {
  None,       ///< Registered but out of the world (absorbed by a mover, or invalid).
  Static,     ///< No body or mover around it; still follows its transform when moved.
  Kinematic,  ///< Follows its transform and pushes moving bodies.
  Dynamic,    ///< Moved by the simulation; written back to its transform.
  Mover,      ///< A character mover's capsule.
};

/// The physics world's side of one registered collider: its Bullet body and shape and what
/// was last pushed to them, so that only changes are applied. Internal to the physics module.
struct BodyRecord {
  Collider* collider = nullptr;  ///< Set while registered; cleared before the collider goes.
  uint32_t serial = 0;           ///< Identity in pairs; kept across rebuilds.
  BodyKind kind = BodyKind::None;
  bool pending = false;  ///< Waiting in the dirty list for a (re)build.
  bool woken = false;    ///< Static, kept awake for the current step only.
  bool trigger = false;
  int layer = 0;             ///< Layer in use (a bad field value falls back to 0).
  int layerField = 0;        ///< The collider's layer field when built.
  bool rbKinematic = false;  ///< The Rigidbody's isKinematic when built.
  ColliderShape shape;       ///< As last built or updated.
  glm::vec3 scale{1.0f};     ///< Object scale last applied to the shape.
  uint64_t stamp = 0;        ///< Transform change stamp last pushed or written back.
  uint64_t lineage = 0;      ///< Signature of the ancestor chain at the last push.
  ObjectId owner;            ///< Nearest object at or above with a Rigidbody or mover.
  bool carried = false;      ///< Kinematic and below a character mover: carried, touches nothing.
  Ref<Rigidbody> rigidbody;  ///< The Rigidbody whose settings this body carries.
  /// Mover only: the capsule collider beside it whose shape it takes, found when built (so
  /// the per-frame check for a changed shape need not look for it again).
  Ref<CapsuleCollider> moverCapsule;
  float mass = 0, drag = 0, angularDrag = 0;
  bool useGravity = true;
  glm::vec3 depenetration{0.0f};  ///< Mover only: push out of solids found in the last step.

  std::unique_ptr<btCollisionShape> btShape;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btRigidBody> body;

  bool solid() const { return !trigger; }
  /// Whether the body is in Bullet's world (a carried thing may be left out of it).
  bool inBulletWorld() const { return body && body->getBroadphaseHandle() != nullptr; }
  bool moving() const { return kind == BodyKind::Dynamic || kind == BodyKind::Mover; }
};

}  // namespace engine
