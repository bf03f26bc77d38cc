#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/characters/CharacterWorld.h"
#include "game/core/SharedTypes.h"

namespace engine {
class NavMeshSurface;
}

namespace island {

class CoconutPalmController;
class FactoryController;

/// Turns a bought spot into what it builds (with a pop-in and a navigation-mesh rebuild), keeps
/// the palms and factories it built (and, from its first frame, the ones the scene placed),
/// and hands helpers their next target.
class ProductionManager final : public engine::Singleton<ProductionManager>,
                                public ICharacterWorld {
 public:
  static constexpr const char* kTypeName = "ProductionManager";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  engine::TemplateRef factoryPrefab;
  engine::TemplateRef coconutPalmPrefab;
  engine::TemplateRef homePrefab;
  engine::TemplateRef robinsonsPrefab;
  engine::Ref<engine::NavMeshSurface> navMeshSurface;  ///< May be absent: no rebuilds.

  /// Builds the object for a spot of `spotType` at the spot's x and z (the template keeps its
  /// height). A factory keeps its pile and basket between games under `saveKey` (the spot's
  /// key) when one is given.
  void Instantiate(SpotType spotType, glm::vec3 position, const std::string& saveKey = {});
  /// A palm (Coconut) or factory (Factory) for a helper, preferring rich palms and short
  /// queues nobody heads for; the pick is recorded in the list of handed-out targets.
  engine::Transform* GetRandomSpot(SpotType spotType) override;
  /// A helper reached (or gave back) `spot`: one entry of it leaves the handed-out list.
  void RemoveSpot(engine::Transform* spot) override;
  /// The nuggets on the built factories' piles within `reach` of `collector` (ground plan,
  /// units) fly to it.
  void CollectNuggetsNear(engine::Transform& collector, float reach) override;

  /// Builds the navigation mesh once at start, so helpers can walk before anything is bought.
  void OnStart() override;

  const std::vector<engine::Ref<engine::Transform>>& handedOut() const { return lastSpots; }
  const std::vector<engine::Ref<FactoryController>>& builtFactories() const { return factories; }
  const std::vector<engine::Ref<CoconutPalmController>>& builtPalms() const { return coconutPalms; }

 protected:
  /// Offers itself to the scene's helpers.
  void OnSingletonCreate() override;

 private:
  bool Listed(const engine::Transform* t) const;
  /// Adds the palms and factories placed by the scene itself to the ones helpers are sent to.
  void RegisterScenePalmsAndFactories();

  std::vector<engine::Ref<engine::Transform>> lastSpots;
  std::vector<engine::Ref<FactoryController>> factories;
  std::vector<engine::Ref<CoconutPalmController>> coconutPalms;
  std::vector<engine::Transform*> candidates_;  // reused by GetRandomSpot
};

}  // namespace island
