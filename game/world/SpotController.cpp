/*
 * Takes gold for a patch of ground and, once the price is met, swaps the patch for its building.
 * Entering the trigger registers the spot for touches, and each lift of the finger then pays in as
 * much as the player has, up to what is owed. UserManager holds the lasting state under the spot's
 * type and sibling index, and OnStart works out priceLeft_ from it. A spot found to be paid for at
 * start is built straight away by the same Instantiate call that a fresh purchase reaches after a
 * short delay.
 */
#include "game/world/SpotController.h"

#include <algorithm>

#include "engine/core/FaultPoint.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/progress/TagManager.h"
#include "game/progress/UserManager.h"
#include "game/progress/Utility.h"
#include "game/world/ProductionManager.h"

namespace island {

void SpotController::Describe(engine::FieldVisitor& v) {
  v.Field("spotType", spotType,
          engine::EnumRange(SpotType::Coconut, SpotType::Island,
                            "0 coconut, 1 factory, 2 home, 3 robinsons, 4 island"));
  v.Field("price", price);
  v.Field("isLocked", isLocked);
}

void SpotController::OnCreate() {
  // The place among the siblings is part of the purchase key, so reordering the spots in a scene
  // would attach stored purchases to different ones.
  index_ = transform().GetSiblingIndex();
  if (engine::Transform* p = transform().Find("Progress"))
    progressBackgroundImage = p->gameObject().GetComponent<engine::Image>();
  if (engine::Transform* t = transform().Find("Value/CoinLeftText"))
    coinLeftText = t->gameObject().GetComponent<engine::Label>();
}

void SpotController::OnStart() {
  UserManager* user = UserManager::Instance();
  if (!user->HasSpot(spotType, index_)) {
    // A damaged record pays nothing; a record of the whole price or more (the spot became
    // cheaper in a newer scene) is a finished purchase, so the gold is never lost in a spot
    // that can no longer be bought.
    const int paid = std::max(0, user->GetSpotPaid(spotType, index_));
    // With a price of 100, a record of 30 leaves 70 to pay, while a record of 100 or 120 goes on
    // to AddSpot and is built.
    if (paid < price) {
      priceLeft_ = price - paid;
      UpdateUI();
      return;
    }
    user->AddSpot(spotType, index_);
  }
  priceLeft_ = 0;
  ProductionManager::Instance()->Instantiate(spotType, transform().position(),
                                             UserManager::SpotKey(spotType, index_));
  scene().Destroy(&gameObject());
}

bool SpotController::CanBuySpot() const { return !isLocked && priceLeft_ > 0; }

void SpotController::UpdateUI() {
  if (isLocked) return;
  if (engine::Label* label = coinLeftText.get()) label->SetText(std::to_string(priceLeft_));
  if (engine::Image* image = progressBackgroundImage.get()) {
    // With 70 of 100 still owed the fill is 0.3. The price is the divisor, hence the need for it
    // to be above 0.
    image->fillAmount = 1.0f - static_cast<float>(priceLeft_) / static_cast<float>(price);
  }
}

void SpotController::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(TagManager::PLAYER) && CanBuySpot())
    GameManager::Instance()->RegisterTouchListener(this);
}

void SpotController::OnTriggerLeave(engine::Collider& other) {
  if (other.gameObject().CompareTag(TagManager::PLAYER))
    GameManager::Instance()->UnRegisterTouchListener(this);
}

void SpotController::OnTouchUp() {
  if (isLocked || priceLeft_ <= 0) return;
  UserManager* user = UserManager::Instance();
  // The gold leaves the player and arrives in the spot in one commit.
  auto purchase = user->Purchase();
  const int amount = std::min(priceLeft_, user->GetGoldNuggets());
  // A player with 50 gold at a spot owing 70 pays 50 and leaves 20; with 200 gold only the 70 are
  // taken.
  priceLeft_ -= amount;
  user->AddGoldNuggets(-amount);
  engine::FaultPoint::Reached("spot paid");
  // A full payment is recorded by AddSpot further down instead, while `purchase` is still in
  // scope.
  if (priceLeft_ > 0) user->SetSpotPaid(spotType, index_, price - priceLeft_);
  UpdateUI();
  if (amount > 0) {
    const engine::Label* label = coinLeftText.get();
    GameEvents::Tell(scene(),
                     {.type = GameEvent::Type::SpotPaid,
                      .amount = amount,
                      .spot = spotType,
                      .index = index_,
                      .position = label ? label->transform().position() : transform().position()});
  }
  if (priceLeft_ > 0) return;

  // The building will appear where the player is standing, so the player is first moved to the
  // exit, if the spot has one.
  if (engine::Transform* exit = transform().Find("Exit")) {
    if (engine::GameObject* player = scene().FindWithTag(TagManager::PLAYER)) {
      if (auto* pc = player->GetComponent<PlayerController>()) {
        pc->DisableColliders(0.5f);
        player->transform().SetPosition(exit->position());
      }
    }
  }
  // Has to come before the SpotBought event: SpotRevealController reacts to it by asking HasSpot,
  // and would otherwise still count this spot as open.
  user->AddSpot(spotType, index_);
  GameEvents::Tell(scene(), {.type = GameEvent::Type::SpotBought,
                             .spot = spotType,
                             .index = index_,
                             .position = transform().position()});
  GameManager::Instance()->UnRegisterTouchListener(this);
  // The building is made after this call has returned, and the Ref covers the case that the spot
  // is gone by then.
  engine::Ref<SpotController> self(this);
  const SpotType type = spotType;
  StartCoroutine(Utility::DelayedCoroutine(0.01f, [self, type] {
    if (SpotController* spot = self.get()) {
      ProductionManager::Instance()->Instantiate(type, spot->transform().position(),
                                                 UserManager::SpotKey(type, spot->index()));
      spot->scene().Destroy(&spot->gameObject());
    }
  }));
}

}  // namespace island
