/*
 * Leads a new player with a ground arrow until enough purchases have been made. At start it reads
 * the stored purchase count and either finishes for good or gathers the spots and listens for
 * events. Those events advance the count and unlock spot goals, while each late update picks a
 * goal afresh from the current world state and places the arrow ahead of the player. Once done,
 * both the listener and the update return at once.
 */
#include "game/ui/GuideArrowController.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/core/GameServices.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "game/world/SpotController.h"

namespace island {
namespace {

// Height is ignored, so a raised label or pile counts as near as its place on the ground.
float GroundDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Spot indices a scene can have (the island has 17); enough to tell whether anything was bought.
constexpr int kSpotIndices = 64;

}  // namespace

void GuideArrowController::Describe(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("arrow", arrow);
  v.Field("lead", lead);
  v.Field("arrivedWithin", arrivedWithin);
}

void GuideArrowController::OnStart() {
  engine::PreferenceStore* store = GameServices::Of(scene()).preferences;
  UserManager* user = UserManager::Instance();
  if (!store || !user) {
    Finish();
    return;
  }
  // The key is first written by a purchase, or here. After that this search is skipped, so a
  // player who has bought one thing with the guide running is not taken for an experienced one at
  // the next start.
  if (!store->HasKey(kStoreKey)) {
    // A player from before the guide existed who has bought something needs no guide.
    bool bought = false;
    for (int u = 0; u <= 4 && !bought; ++u)
      bought = user->GetUpgradeLevel(static_cast<UpgradeType>(u)) > 1;
    // Each loop also tests the flag, so the search stops at the first purchase found.
    for (int t = 0; t <= 3 && !bought; ++t)
      for (int i = 0; i < kSpotIndices && !bought; ++i)
        bought = user->HasSpot(static_cast<SpotType>(t), i);
    if (bought) store->SetInt(kStoreKey, kPurchasesToLearn);
  }
  purchases_ = store->GetInt(kStoreKey, 0);
  if (purchases_ >= kPurchasesToLearn) {
    Finish();
    return;
  }
  // Spots are few and made with the scene; a bought one goes and reads as missing.
  engine::WalkTrees(scene().roots(), [&](engine::Transform& t) {
    if (auto* spot = t.gameObject().GetComponent<SpotController>()) spots_.emplace_back(spot);
  });
  engine::Ref<GuideArrowController> self(this);
  // Registered only when the guide still has work to do; the early returns above leave no listener
  // behind.
  scene().Service<GameEvents>().Listen([self](const GameEvent& e) {
    if (GuideArrowController* me = self.get()) me->Hear(e);
  });
}

void GuideArrowController::Hear(const GameEvent& event) {
  if (done_) return;
  // Kept apart from the purchase count: it only lets the goal choice start offering spots.
  if (event.type == GameEvent::Type::NuggetCollected) firstGainSeen_ = true;
  if (event.type != GameEvent::Type::SpotBought && event.type != GameEvent::Type::UpgradeBought)
    return;
  ++purchases_;
  // Saved at every purchase, so progress carries over to the next session even if the guide is not
  // finished.
  if (engine::PreferenceStore* store = GameServices::Of(scene()).preferences)
    store->SetInt(kStoreKey, purchases_);
  if (purchases_ >= kPurchasesToLearn) Finish();
}

void GuideArrowController::Finish() {
  done_ = true;
  goal_ = nullptr;
  ShowArrow(false);
}

engine::Transform* GuideArrowController::NearestPalm(glm::vec3 from) const {
  ProductionManager* pm = ProductionManager::Instance();
  if (!pm) return nullptr;
  // A palm with coconuts waiting beats a nearer bare one.
  engine::Transform* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const auto& ref : pm->builtPalms()) {
    CoconutPalmController* palm = ref.get();
    if (!palm) continue;
    const float d = GroundDistance(from, palm->transform().position());
    // The 1000 unit penalty ranks palms in one pass: a loaded palm 30 units away scores 30 and
    // beats a bare one at 5, which scores 1005. If all are bare, the nearest still wins.
    const float score = palm->GetNumberOfCoconuts() > 0 ? d : d + 1000.0f;
    if (score < bestScore) {
      bestScore = score;
      best = &palm->transform();
    }
  }
  return best;
}

// Has two uses: with nuggets required, it skips empty factories and aims at the "nuggets" child
// where there is one, so distance is measured to the pile; otherwise any built factory counts and
// its own position is the goal. Null means none qualifies.
engine::Transform* GuideArrowController::NearestFactory(glm::vec3 from, bool withNuggets) const {
  ProductionManager* pm = ProductionManager::Instance();
  if (!pm) return nullptr;
  engine::Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : pm->builtFactories()) {
    FactoryController* factory = ref.get();
    if (!factory || (withNuggets && factory->GetNumberOfNuggets() == 0)) continue;
    engine::Transform* at = &factory->transform();
    if (withNuggets) {
      if (engine::Transform* pile = at->Find("nuggets")) at = pile;
    }
    const float d = GroundDistance(from, at->position());
    if (d < bestDistance) {
      bestDistance = d;
      best = at;
    }
  }
  return best;
}

// Price decides first and distance only breaks ties: with 50 gold, a spot at 20 far away beats one
// at 30 close by, and of two at 20 the nearer wins. Without a user the gold counts as 0.
engine::Transform* GuideArrowController::CheapestAffordableSpot(glm::vec3 from) const {
  UserManager* user = UserManager::Instance();
  const int gold = user ? user->GetGoldNuggets() : 0;
  engine::Transform* best = nullptr;
  int bestPrice = std::numeric_limits<int>::max();
  float bestDistance = 0.0f;
  for (const auto& ref : spots_) {
    const SpotController* spot = ref.get();
    // Bought spots leave dead references in the list, so the null test must come before the rest.
    if (!spot || !spot->isLive() || !spot->CanBuySpot() || spot->priceLeft() > gold) continue;
    const float d = GroundDistance(from, spot->transform().position());
    if (spot->priceLeft() < bestPrice || (spot->priceLeft() == bestPrice && d < bestDistance)) {
      bestPrice = spot->priceLeft();
      bestDistance = d;
      best = &spot->transform();
    }
  }
  return best;
}

// The order sets the priorities: an affordable spot, then delivering carried coconuts, then
// collecting nuggets, then a palm. While coconuts are carried, the factory answer is final even
// when it is null, so no arrow is shown rather than one toward another palm.
engine::Transform* GuideArrowController::ChooseGoal() {
  PlayerController* who = player.get();
  if (!who) return nullptr;
  const glm::vec3 at = who->transform().position();
  // A new player learns the loop first; once gold has come in, the spots it buys lead on.
  if (firstGainSeen_) {
    if (engine::Transform* spot = CheapestAffordableSpot(at)) return spot;
  }
  if (!who->coconutStack().empty()) return NearestFactory(at, false);
  if (engine::Transform* pile = NearestFactory(at, true)) return pile;
  return NearestPalm(at);
}

void GuideArrowController::OnLateUpdate() {
  if (done_) return;
  PlayerController* who = player.get();
  engine::Transform* a = arrow.get();
  if (!who || !a) return;
  engine::Transform* target = ChooseGoal();
  goal_ = target;
  const InGameUIController* hud = InGameUIController::Instance();
  const bool panelOpen = hud && (hud->managerShown() || hud->hrShown());
  const glm::vec3 from = who->transform().position();
  const float distance = target ? GroundDistance(from, target->position()) : 0.0f;
  // The distance test also keeps the normalize below from dividing by zero when the player stands
  // on the goal, provided the threshold is not negative.
  const bool shown = target && !panelOpen && distance > arrivedWithin;
  ShowArrow(shown);
  if (!shown) return;
  const glm::vec3 to = target->position();
  const glm::vec2 dir = glm::normalize(glm::vec2(to.x - from.x, to.z - from.z));
  a->SetPosition({from.x + dir.x * lead, from.y + 0.06f, from.z + dir.y * lead});
  // Taking x before z measures the yaw from the +z axis: a goal straight along +x gives atan2(1,
  // 0), or 90 degrees after the conversion from radians.
  a->SetRotation(engine::AngleAxis(std::atan2(dir.x, dir.y) * 57.2957795f, {0, 1, 0}));
  // A slow pulse draws the eye without flashing.
  const float pulse = 1.0f + 0.08f * std::sin(float(scene().time().time) * 5.0f);
  a->SetLocalScale({pulse, 1.0f, pulse});
}

// Touches the object only when the state changes, since it is called every frame. The remembered
// flag has to match the arrow's real state, so switch the arrow through here and not directly.
void GuideArrowController::ShowArrow(bool shown) {
  if (shown == arrowShown_) return;
  arrowShown_ = shown;
  if (engine::Transform* a = arrow.get()) a->gameObject().SetActive(shown);
}

}  // namespace island
