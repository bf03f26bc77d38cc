#pragma once

#include "engine/core/Ref.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace island {

/// What characters ask of the world they walk in (the world's ProductionManager answers): where
/// a helper heads next, and the gold lying within reach. Characters never need the world's
/// classes for it.
class ICharacterWorld {
 public:
  /// A palm (Coconut) or factory (Factory) for a helper to head for, or nullptr when there is
  /// none.
  virtual engine::Transform* GetRandomSpot(SpotType spotType) = 0;
  /// A helper reached (or gave back) `spot`.
  virtual void RemoveSpot(engine::Transform* spot) = 0;
  /// The factories' gold nuggets within `reach` of `collector` (on the ground plan, units) fly
  /// to it and are collected.
  virtual void CollectNuggetsNear(engine::Transform& collector, float reach) = 0;

 protected:
  ~ICharacterWorld() = default;
};

/// A thing a character carries on its stack (a coconut).
class ICarried {
 public:
  /// Put straight onto a stack (a stack kept from the last game): it stops moving by itself
  /// and counts as opened, as one taken from a palm does.
  virtual void PutOnStack() = 0;

 protected:
  ~ICarried() = default;
};

/// The scene's handle on its ICharacterWorld (a Scene::Service); empty when there is none.
struct CharacterWorld {
  explicit CharacterWorld(engine::Scene&) {}
  engine::InterfaceRef<ICharacterWorld> provider;
};

}  // namespace island
