/*
 * Builds what spots pay for and keeps the resulting palms and factories in two lists that the rest
 * of the class draws on. Instantiate clones a template and extends the lists, OnStart adds what
 * the scene placed itself, GetRandomSpot picks helper targets from them and CollectNuggetsNear
 * searches the factories. A target handed out stays in lastSpots until RemoveSpot is called for
 * it, so a helper that drops its target without that call leaves the spot looking taken.
 */
#include "game/world/ProductionManager.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/TagManager.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/GoldNuggetController.h"

namespace island {

void ProductionManager::Describe(engine::FieldVisitor& v) {
  v.Field("factoryPrefab", factoryPrefab);
  v.Field("coconutPalmPrefab", coconutPalmPrefab);
  v.Field("homePrefab", homePrefab);
  v.Field("robinsonsPrefab", robinsonsPrefab);
  v.Field("navMeshSurface", navMeshSurface);
}

void ProductionManager::OnSingletonCreate() {
  scene().Service<CharacterWorld>().provider = engine::InterfaceRef<ICharacterWorld>(this);
}

void ProductionManager::CollectNuggetsNear(engine::Transform& collector, float reach) {
  const glm::vec3 at = collector.position();
  const float reach2 = reach * reach;
  // A pile is a few units across: only the factories near enough have nuggets to look at.
  constexpr float kPileRadius = 4.0f;
  // With a reach of 2, factories up to 6 away are searched, since a nugget 4 from its factory can
  // still lie 2 from the collector. Height is ignored here and in the test of each nugget.
  const float near = reach + kPileRadius;
  for (const auto& ref : factories) {
    FactoryController* factory = ref.get();
    if (!factory || factory->GetNumberOfNuggets() == 0) continue;
    const glm::vec3 d = factory->transform().position() - at;
    if (d.x * d.x + d.z * d.z > near * near) continue;
    for (engine::Transform* child : factory->transform().children()) {
      auto* nugget = child->gameObject().GetComponent<GoldNuggetController>();
      // A nugget collected a moment ago may still be among the children while it flies or shrinks.
      if (!nugget || !nugget->isActive || !nugget->isLive()) continue;
      const glm::vec3 n = child->position() - at;
      if (n.x * n.x + n.z * n.z <= reach2) nugget->Collect(&collector);
    }
  }
}

void ProductionManager::OnStart() {
  RegisterScenePalmsAndFactories();
  // A spot bought in an earlier game may already have gone through Instantiate, which builds the
  // mesh itself; then a second build is spared.
  if (engine::NavMeshSurface* surface = navMeshSurface.get(); surface && !surface->hasMesh())
    surface->BuildNavMesh();
}

void ProductionManager::RegisterScenePalmsAndFactories() {
  // The palms and factories a scene places itself (the starter ones) serve helpers as well as
  // the ones built from spots; without this the starter factory idles once helpers take over.
  std::vector<engine::GameObject*> found;
  scene().FindAllWithTag(TagManager::COCONUT_PALM, found);
  for (engine::GameObject* object : found) {
    auto* palm = object->GetComponent<CoconutPalmController>();
    // Instantiate may have listed a palm before this runs, and the tag search can find that palm
    // again. A second entry would double its chance of being picked.
    const bool listed = std::any_of(coconutPalms.begin(), coconutPalms.end(),
                                    [&](const auto& r) { return r.get() == palm; });
    if (palm && !listed) coconutPalms.emplace_back(palm);
  }
  found.clear();
  scene().FindAllWithTag(TagManager::COCONUT_FACTORY, found);
  for (engine::GameObject* object : found) {
    auto* factory = object->GetComponent<FactoryController>();
    const bool listed = std::any_of(factories.begin(), factories.end(),
                                    [&](const auto& r) { return r.get() == factory; });
    if (factory && !listed) factories.emplace_back(factory);
  }
}

void ProductionManager::Instantiate(SpotType spotType, glm::vec3 position,
                                    const std::string& saveKey) {
  engine::GameObject* tmpl = nullptr;
  engine::Transform* parent = &transform();
  switch (spotType) {
    case SpotType::Coconut:
      tmpl = coconutPalmPrefab.get();
      parent = transform().Find("CoconutPalms");
      break;
    case SpotType::Factory:
      tmpl = factoryPrefab.get();
      parent = transform().Find("Factories");
      break;
    case SpotType::Home:
      tmpl = homePrefab.get();
      break;
    case SpotType::Robinsons:
      tmpl = robinsonsPrefab.get();
      break;
    default:
      break;
  }
  // A spot type without a template, such as Island, or an unset prefab builds nothing and leaves
  // the navigation mesh as it was.
  if (!tmpl) return;

  engine::GameObject* clone = scene().Clone(*tmpl, parent);
  engine::Transform& t = clone->transform();
  t.SetPosition({position.x, t.position().y, position.z});

  if (spotType == SpotType::Factory) {
    if (auto* f = clone->GetComponent<FactoryController>()) {
      f->saveKey = saveKey;
      factories.emplace_back(f);
    }
  } else if (spotType == SpotType::Coconut) {
    if (auto* p = clone->GetComponent<CoconutPalmController>()) coconutPalms.emplace_back(p);
  }

  AnimationManager* am = AnimationManager::Instance();
  StartCoroutine(am->Scale(&t, 0, 1.2f, 0.3f, AnimationManager::Linear, AnimationEnd::None, 0));
  // Waits out the 0.3 s growth to 1.2 and then settles to 1, so the whole pop-in takes 0.5 s.
  // Without the delay both coroutines would set the scale at once.
  StartCoroutine(am->Scale(&t, 1.2f, 1, 0.2f, AnimationManager::Linear, AnimationEnd::None, 0.3f));

  // Rebuilt even if a mesh exists, because the old one was made without the new object.
  if (engine::NavMeshSurface* surface = navMeshSurface.get()) surface->BuildNavMesh();
}

bool ProductionManager::Listed(const engine::Transform* t) const {
  return std::any_of(lastSpots.begin(), lastSpots.end(),
                     [&](const auto& r) { return r.get() == t; });
}

engine::Transform* ProductionManager::GetRandomSpot(SpotType spotType) {
  // Without this check any other type would be treated as a factory below.
  if (spotType != SpotType::Coconut && spotType != SpotType::Factory) return nullptr;
  const bool palms = spotType == SpotType::Coconut;
  // Three passes, loosest last: (rich or short queue, not taken), (not taken), (any).
  for (int pass = 1; pass <= 3; ++pass) {
    candidates_.clear();
    auto consider = [&](engine::Transform* t, int waiting) {
      if (pass < 3 && Listed(t)) return;
      // A palm needs at least 6 coconuts and a factory at most 4 to count in the first pass: a
      // palm with 5 or a factory with 5 has to wait for the second.
      if (pass == 1 && (palms ? waiting < 6 : waiting > 4)) return;
      candidates_.push_back(t);
    };
    if (palms) {
      for (const auto& p : coconutPalms)
        if (CoconutPalmController* palm = p.get())
          consider(&palm->transform(), palm->GetNumberOfCoconuts());
    } else {
      for (const auto& f : factories)
        if (FactoryController* factory = f.get())
          consider(&factory->transform(), factory->GetNumberOfCoconuts());
    }
    if (!candidates_.empty()) {
      engine::Transform* pick = candidates_[static_cast<size_t>(
          scene().random().Range(0, static_cast<int>(candidates_.size())))];
      // The third pass can pick a spot that is already listed, so the same spot may stand here
      // several times, once for each time it was handed out.
      lastSpots.emplace_back(pick);
      return pick;
    }
  }
  return nullptr;
}

void ProductionManager::RemoveSpot(engine::Transform* spot) {
  // Erases a single entry on purpose: if two helpers head for one palm, the first arrival leaves
  // the other's entry, and the palm still counts as taken.
  auto it = std::find_if(lastSpots.begin(), lastSpots.end(),
                         [&](const auto& r) { return r.get() == spot; });
  if (it != lastSpots.end()) lastSpots.erase(it);
}

}  // namespace island
