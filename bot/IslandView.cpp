/*
 * Reads the running scene into lists the autopilot can decide from, and answers single questions
 * straight from the game's managers. FindFixedParts looks up what is kept from then on; Refresh
 * walks the tree, where Scan files palms, factories, open spots and loaded helpers, and then
 * credits the helpers' loads to factories. The lists are as old as the last Refresh, while
 * Incoming, Nuggets and the manager getters read the present state. Both walks share stack_, so
 * neither may start inside the other's callback.
 */
#include "bot/IslandView.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/EventSystem.h"
#include "game/characters/HelperManager.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/TagManager.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeUIController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/GoldNuggetController.h"
#include "game/world/ProductionManager.h"
#include "game/world/SpotController.h"

namespace island {

IslandView::IslandView(engine::Scene& scene) : scene_(scene) {}

void IslandView::FindFixedParts() {
  if (fixedFound_) return;
  if (GameManager* gm = GameManager::Instance())
    player_ = dynamic_cast<PlayerController*>(gm->playerController.get());
  camera_ = engine::Camera::Main(scene_);
  if (ProductionManager* pm = ProductionManager::Instance()) navMesh_ = pm->navMeshSurface.get();
  if (!navMesh_) navMesh_ = scene_.FindComponent<engine::NavMeshSurface>();

  // An earlier call may have filled this without finding the player, and each zone must be entered
  // once.
  zones_.clear();
  std::vector<engine::GameObject*> tagged;
  scene_.FindAllWithTag(TagManager::MANAGER, tagged);
  for (engine::GameObject* go : tagged)
    zones_.push_back({&go->transform(), go->transform().position(), true});
  tagged.clear();
  scene_.FindAllWithTag(TagManager::HR, tagged);
  for (engine::GameObject* go : tagged)
    zones_.push_back({&go->transform(), go->transform().position(), false});

  // The rows live in panels that start hidden, so they are looked up whatever their activity.
  rows_.clear();
  if (InGameUIController* hud = InGameUIController::Instance()) {
    for (engine::GameObject* panel : {hud->managerUI.get(), hud->hrUI.get()}) {
      if (!panel) continue;
      const bool manager = panel == hud->managerUI.get();
      engine::WalkTree(panel->transform(), stack_, [&](engine::Transform& t) {
        if (auto* row = t.gameObject().GetComponent<UpgradeUIController>())
          rows_.push_back({row, row->upgradeType, manager});
      });
    }
  }
  // Only the player and the camera decide whether the search is over. Until both are there, each
  // call starts again; afterwards the mesh, zones and rows stay as this call found them.
  fixedFound_ = player_ && camera_;
}

void IslandView::Refresh() {
  palms_.clear();
  factories_.clear();
  spots_.clear();
  carries_.clear();
  engine::WalkTrees(scene_.roots(), stack_, [&](engine::Transform& t) {
    return Scan(t) ? engine::TreeWalk::Continue : engine::TreeWalk::SkipChildren;
  });
  // A helper walking to a factory with a stack is a queue that is coming: a player sees it.
  // It may arrive with a full stack: palms on its way hand it more.
  for (const Carry& c : carries_) {
    // Matched after the walk, because a helper can come before its factory in the tree. Loads add
    // up: with 4 coconuts in the basket and two helpers of capacity 3 on their way, incoming is 6
    // and load() gives 10.
    for (Factory& f : factories_) {
      if (f.factory && &f.factory->transform() == c.destination) f.incoming += c.coconuts;
    }
  }
}

// Goes through the direct children of the HelperManager's object, so it needs no tree walk. Each
// helper bound for this very transform counts with its capacity, not with what it holds now: two
// of capacity 3 give 6.
int IslandView::Incoming(const FactoryController& factory) const {
  HelperManager* hm = HelperManager::Instance();
  if (!hm) return 0;
  int n = 0;
  for (engine::Transform* child : hm->transform().children()) {
    auto* pc = child->gameObject().GetComponent<PlayerController>();
    if (pc && pc->isLive() && pc->isHelper &&
        pc->action() == PlayerController::HelperAction::Bringing &&
        pc->destination() == &factory.transform())
      n += pc->capacity();
  }
  return n;
}

// Palms, factories and loaded helpers end the descent; a spot does not, so objects below an open
// spot are still found. An active object that passes no test is not recorded, but its children are
// walked.
bool IslandView::Scan(engine::Transform& t) {
  engine::GameObject& go = t.gameObject();
  // Nothing below an inactive object is active in the hierarchy either, so the whole branch can be
  // left out.
  if (go.isDestroyed() || !go.activeInHierarchy()) return false;
  // Coconuts hang below palms and nuggets below factories: nothing to find under either.
  if (auto* palm = go.GetComponent<CoconutPalmController>(); palm && palm->isLive()) {
    palms_.push_back({palm, t.position(), palm->GetNumberOfCoconuts()});
    return false;
  }
  if (auto* factory = go.GetComponent<FactoryController>(); factory && factory->isLive()) {
    factories_.push_back({factory, t.position(), t.rotation(), factory->GetNumberOfCoconuts(),
                          factory->GetNumberOfNuggets()});
    return false;
  }
  if (auto* pc = go.GetComponent<PlayerController>();
      pc && pc->isLive() && pc->isHelper &&
      pc->action() == PlayerController::HelperAction::Bringing && pc->destination()) {
    carries_.push_back({pc->destination(), pc->capacity()});
    return false;
  }
  if (auto* spot = go.GetComponent<SpotController>();
      spot && spot->isLive() && spot->started() && spot->CanBuySpot()) {
    spots_.push_back(
        {spot, t.position(), spot->spotType, spot->index(), spot->price, spot->priceLeft()});
  }
  return true;
}

PlayerController* IslandView::player() const { return player_.get(); }
engine::Camera* IslandView::camera() const { return camera_.get(); }
engine::NavMeshSurface* IslandView::navMesh() const { return navMesh_.get(); }

glm::vec3 IslandView::playerPosition() const {
  PlayerController* p = player_.get();
  return p ? p->transform().position() : glm::vec3(0.0f);
}

int IslandView::gold() const {
  UserManager* user = UserManager::Instance();
  return user ? user->GetGoldNuggets() : 0;
}

int IslandView::level(UpgradeType type) const {
  UserManager* user = UserManager::Instance();
  return user ? user->GetUpgradeLevel(type) : 1;
}

float IslandView::workerSpeed() const {
  UserManager* user = UserManager::Instance();
  return user ? user->GetWorkerSpeed() : 1.0f;
}

int IslandView::helpers() const {
  HelperManager* hm = HelperManager::Instance();
  return hm ? hm->helperCount() : 0;
}

bool IslandView::helpersHaveWork() const {
  ProductionManager* pm = ProductionManager::Instance();
  return pm && !pm->builtPalms().empty() && !pm->builtFactories().empty();
}

bool IslandView::managerShown() const {
  InGameUIController* hud = InGameUIController::Instance();
  return hud && hud->managerShown();
}

bool IslandView::hrShown() const {
  InGameUIController* hud = InGameUIController::Instance();
  return hud && hud->hrShown();
}

engine::GameObject* IslandView::tutorialOverlay() const {
  UIController* ui = UIController::Instance();
  engine::GameObject* overlay = ui ? ui->tutoUI.get() : nullptr;
  return overlay && overlay->activeInHierarchy() ? overlay : nullptr;
}

engine::EventSystem& IslandView::events() const { return scene_.Service<engine::EventSystem>(); }

// Adds to out without clearing it, so a caller that reuses the vector must empty it first. Only
// direct children of the factory are looked at.
void IslandView::Nuggets(const FactoryController& factory,
                         std::vector<engine::Ref<GoldNuggetController>>& out) const {
  for (engine::Transform* child : factory.transform().children()) {
    auto* nugget = child->gameObject().GetComponent<GoldNuggetController>();
    if (nugget && nugget->isLive() && nugget->isActive && !child->gameObject().isDestroyed())
      out.push_back(nugget);
  }
}

// Which spots and factories are tested comes from the last Refresh, but their boxes are placed by
// the transforms as they are now. Each reference is checked because its object may have gone
// since. A null own excludes nothing.
bool IslandView::InsideOtherTrigger(const glm::vec3& point, const engine::Transform* own) const {
  // A margin of the player's width: standing there, its capsule must not touch the box.
  constexpr float kMargin = 0.4f;
  for (const Spot& s : spots_) {
    SpotController* spot = s.spot.get();
    if (spot && &spot->transform() != own && InsideTrigger(spot->transform(), point, kMargin))
      return true;
  }
  for (const Factory& f : factories_) {
    FactoryController* factory = f.factory.get();
    if (factory && &factory->transform() != own &&
        InsideTrigger(factory->transform(), point, kMargin))
      return true;
  }
  for (const Zone& z : zones_) {
    if (z.zone && z.zone.get() != own && InsideTrigger(*z.zone, point, kMargin)) return true;
  }
  return false;
}

bool IslandView::InsideTrigger(const engine::Transform& object, const glm::vec3& point,
                               float margin) {
  const auto* box = object.gameObject().GetComponent<engine::BoxCollider>();
  // Without a box, or with a solid one, there is no trigger area for a point to be in.
  if (!box || !box->isTrigger) return false;
  // Only the ground plan matters: the characters walk on the ground.
  const glm::vec3 local = glm::inverse(object.rotation()) * (point - object.position());
  // Only position and rotation were undone for local, so it is still in world units and the box
  // must be scaled to match.
  const glm::vec3 scale = object.lossyScale();
  // A mirrored object has a negative scale, which must not turn the half size negative. The margin
  // is added after scaling and stays in world units: size 2 at scale 1.5 with margin 0.4 reaches
  // 0.5 * 2 * 1.5 + 0.4 = 1.9 from the centre.
  const glm::vec3 half = 0.5f * box->size * glm::abs(scale) + glm::vec3(margin);
  // Here the sign of the scale stays, since mirroring moves an off-centre box to the other side.
  const glm::vec3 c = box->center * scale;
  return std::abs(local.x - c.x) <= half.x && std::abs(local.z - c.z) <= half.z;
}

bool IslandView::Alive(const engine::Transform* object) {
  return object && !object->gameObject().isDestroyed() && object->gameObject().activeInHierarchy();
}

}  // namespace island
