/*
 * Runs one row of an upgrade panel: it keeps a copy of the stored level, derives the next price
 * from it and pays for that level on a tap. OnCreate finds the widgets and reads the level, so it
 * has to run before UpdateUI can paint the row. CanBuy is the one test behind both the button's
 * look and the purchase itself. The button's refused listener leads to Refuse, which starts a
 * shake that OnUpdate plays out frame by frame. A purchase repaints the rows under the same
 * parent, because they all draw on one gold balance.
 */
#include "game/ui/UpgradeUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FaultPoint.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/progress/Extensions.h"
#include "game/progress/UserManager.h"

namespace island {

const engine::InvokeTable& UpgradeUIController::Invocables() const {
  static const engine::InvokeTable table = engine::InvokeTable::Of<UpgradeUIController>(
      {{"DidTapBuyButton", &UpgradeUIController::DidTapBuyButton}});
  return table;
}

int UpgradeUIController::PriceAt(int level) {
  // Entry `level - 1` is the price of leaving `level`: level 4 costs kPrices[3], which is 200. The
  // table needs kMaxLevel - 1 entries, so the two change together.
  static constexpr int kPrices[] = {100, 120, 160, 200, 250,
                                    300, 400, 500, 750};  // from levels 1..9
  // Has to come before the lookup: level 10 would read index 9, one past the last entry.
  if (level >= kMaxLevel) return 0;
  if (level < 1) return kPrices[0];
  return kPrices[level - 1];
}

int UpgradeUIController::GetNextUpgradePrice() const { return PriceAt(upgradeLevel); }

void UpgradeUIController::OnCreate() {
  buyButton = transform().Find("Button");
  if (engine::Transform* info = transform().Find("Text_Info"))
    textInfos = info->gameObject().GetComponent<engine::Label>();
  if (engine::Transform* b = buyButton.get()) {
    if (engine::Transform* price = b->Find("Price/Value/Text"))
      priceText = price->gameObject().GetComponent<engine::Label>();
  }
  UpdateUpgradeLevel();
  if (engine::Transform* b = buyButton.get()) {
    if (auto* button = b->gameObject().GetComponent<engine::Button>()) {
      // The listener holds a Ref instead of a bare `this`, so a call that comes after the row is
      // gone does nothing.
      engine::Ref<UpgradeUIController> self(this);
      button->SetRefusedListener([self] {
        if (UpgradeUIController* me = self.get()) me->Refuse();
      });
    }
  }
}

bool UpgradeUIController::HelperMissing() const {
  // Levels count from 1, so level 1 of HelperHire means nobody is hired yet and the first hire
  // makes it 2.
  return needsHelper && UserManager::Instance()->GetUpgradeLevel(UpgradeType::HelperHire) <= 1;
}

bool UpgradeUIController::CanBuy() const {
  // Gold equal to the price is enough: at level 3, 160 nuggets buy the next level and 159 do not.
  return upgradeLevel < kMaxLevel && !HelperMissing() &&
         UserManager::Instance()->GetGoldNuggets() >= GetNextUpgradePrice();
}

void UpgradeUIController::Refuse() {
  GameEvents::Tell(scene(), {.type = GameEvent::Type::PurchaseRefused, .upgrade = upgradeType});
  engine::Transform* b = buyButton.get();
  auto* rect = b ? b->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  // The rest position is taken only when no shake is running. A tap in mid-shake restarts the
  // clock but keeps the old rest position; reading it again there would make the button drift.
  if (shakeTime_ >= kShakeSeconds) buttonRest_ = rect->anchoredPosition;
  shakeTime_ = 0;
}

void UpgradeUIController::OnUpdate() {
  if (shakeTime_ >= kShakeSeconds) return;
  engine::Transform* b = buyButton.get();
  auto* rect = b ? b->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  shakeTime_ += scene().time().deltaTime;
  // Three quick swings that die away, then back where it was.
  const float t = std::min(shakeTime_ / kShakeSeconds, 1.0f);
  // Three full sine periods under a linear fade. At t = 1/12 the sine peaks at 1, so the button
  // stands 11/12 * 18 = 16.5 units to the right.
  const float swing = std::sin(t * 6.0f * 3.14159265f) * (1.0f - t) * kShakeDistance;
  // The frame that passes kShakeSeconds writes the exact rest position; from the next frame on
  // OnUpdate returns early and leaves the button alone.
  rect->anchoredPosition = buttonRest_ + glm::vec2(shakeTime_ >= kShakeSeconds ? 0.0f : swing, 0);
}

void UpgradeUIController::UpdateUpgradeLevel() {
  // The store is read here once, at creation. After that DidTapBuyButton raises the copy itself,
  // in step with the stored level.
  upgradeLevel = UserManager::Instance()->GetUpgradeLevel(upgradeType);
}

void UpgradeUIController::UpdateTexts() {
  const bool atMax = upgradeLevel >= kMaxLevel;
  if (engine::Label* info = textInfos.get()) {
    if (HelperMissing()) {
      info->SetText(std::string("<size=40>") + kNeedsHelperText + "</size>");
    } else {
      info->SetText(atMax ? "Lvl MAX"
                          : "Lvl " + std::to_string(upgradeLevel) + "<size=40>/10</size>");
    }
  }
  if (engine::Label* price = priceText.get())
    price->SetText(atMax ? "" : std::to_string(GetNextUpgradePrice()));
}

void UpgradeUIController::UpdateUI() {
  UpdateTexts();
  const bool atMax = upgradeLevel >= kMaxLevel;
  // CanBuy reads the gold afresh, so the button is only as current as the last UpdateUI call.
  Enable(buyButton.get(), CanBuy());
  // At the maximum the coin has nothing to price.
  if (engine::Transform* b = buyButton.get(); b && atMax) {
    if (engine::Transform* coin = b->Find("Price/Coin")) coin->gameObject().SetActive(false);
  }
}

void UpgradeUIController::Enable(engine::Transform* transform, bool enable) {
  if (!transform) return;
  if (auto* image = transform->gameObject().GetComponent<engine::Image>()) {
    image->SetSprite(enable ? "Buttons/button_yellow" : "Buttons/button_gray");
  }
  if (auto* button = transform->gameObject().GetComponent<engine::Button>())
    button->interactable = enable;
  if (engine::Transform* coin = transform->Find("Price/Coin")) {
    if (auto* image = coin->gameObject().GetComponent<engine::Image>())
      image->color.a = enable ? 1.0f : 0.4f;
  }
  if (engine::Label* price = priceText.get()) price->color.a = enable ? 1.0f : 0.4f;
}

void UpgradeUIController::DidTapBuyButton() {
  UserManager* user = UserManager::Instance();
  const int price = GetNextUpgradePrice();
  // A stale or simulated click must never buy past the maximum or drive the gold below zero.
  if (!CanBuy()) {
    UpdateUI();
    return;
  }
  {
    // The price and the new level are one commit.
    auto purchase = user->Purchase();
    user->AddGoldNuggets(-price);
    engine::FaultPoint::Reached("upgrade paid");
    user->IncrementUpgradeLevel(upgradeType);
  }
  // Raised before the loop below, which repaints this row too, as one of its parent's children.
  ++upgradeLevel;
  if (engine::Transform* parent = transform().parent()) {
    // Walks a copy of the child list, so a change to the hierarchy during a refresh cannot
    // invalidate the loop.
    for (engine::Transform* sibling : std::vector<engine::Transform*>(parent->children())) {
      if (auto* row = sibling->gameObject().GetComponent<UpgradeUIController>()) row->UpdateUI();
    }
  }
}

}  // namespace island
