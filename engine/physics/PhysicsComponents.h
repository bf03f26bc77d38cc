#pragma once

namespace engine {

/// Registers the physics components (BoxCollider, SphereCollider, CapsuleCollider,
/// MeshCollider, Rigidbody, CharacterMover) with the global component registry.
void RegisterPhysicsComponents();

}  // namespace engine
