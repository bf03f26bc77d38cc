/*
 * Turns gain and payment events into screen feedback. Events arrive through the listener set up at
 * start: a collected nugget shows or extends a popup at once, while a payment only marks entries
 * in the flight list, which the late update then moves frame by frame. Flights and coin images are
 * paired by index, so the coin list must keep its size after start.
 */
#include "game/ui/FeedbackController.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/ui/GainPopup.h"

namespace island {

void FeedbackController::Describe(engine::FieldVisitor& v) {
  v.Field("popups", popups);
  v.Field("coins", coins);
  v.Field("goldCounter", goldCounter);
  v.Field("popupHeight", popupHeight);
  v.Field("popupMergeSeconds", popupMergeSeconds);
  v.Field("coinSeconds", coinSeconds);
  v.Field("coinSpacing", coinSpacing);
  v.Field("coinsPerPayment", coinsPerPayment);
}

// The squared time makes the coin speed up, and the sideways term is zero at both ends, so the
// path still starts and lands exactly. From (0, 0) to (100, 0) at t = 0.5, the eased part gives x
// = 25 and the bulge gives y = 100 * 0.18 * 0.25 = 4.5.
glm::vec2 FeedbackController::CoinPath(glm::vec2 from, glm::vec2 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float eased = t * t;
  const glm::vec2 along = to - from;
  const glm::vec2 side(-along.y, along.x);
  return from + along * eased + side * (0.18f * t * (1.0f - t));
}

void FeedbackController::OnStart() {
  flights_.assign(coins.size(), Flight{});
  for (auto& coin : coins)
    if (engine::RectTransform* c = coin.get()) c->gameObject().SetActive(false);
  // The hook outlives this behaviour: hear through a weak handle.
  engine::Ref<FeedbackController> self(this);
  scene().Service<GameEvents>().Listen([self](const GameEvent& e) {
    if (FeedbackController* me = self.get(); me && me->isLive()) me->Hear(e);
  });
}

void FeedbackController::Hear(const GameEvent& event) {
  if (event.type == GameEvent::Type::NuggetCollected) {
    if (popups.empty()) return;
    const double now = scene().time().time;
    GainPopup* popup = lastPopup_.get();
    // The window slides, because each nugget renews the time: with 0.3 seconds, pickups at 0, 0.25
    // and 0.5 all join one popup and show "+3". A merged popup is shown again from the newest
    // nugget's position.
    if (popup && now - lastPopupTime_ <= popupMergeSeconds) {
      ++lastPopupAmount_;
    } else {
      popup = popups[nextPopup_].get();
      nextPopup_ = (nextPopup_ + 1) % popups.size();
      lastPopupAmount_ = 1;
    }
    lastPopup_ = engine::Ref<GainPopup>(popup);
    lastPopupTime_ = now;
    if (popup) popup->Show(event.position + glm::vec3(0.0f, popupHeight, 0.0f), lastPopupAmount_);
  } else if (event.type == GameEvent::Type::SpotPaid) {
    LaunchCoins(event.position, event.amount);
  }
}

// Sends at most one coin per unit paid, capped by the setting and by the number of images. An
// amount of 3 with 0.06 spacing gives starting ages of 0, -0.06 and -0.12. The turn carries over
// between payments, so a busy coin can be restarted toward a new target.
void FeedbackController::LaunchCoins(glm::vec3 target, int amount) {
  if (flights_.empty()) return;
  const int count = std::min({amount, coinsPerPayment, static_cast<int>(flights_.size())});
  for (int i = 0; i < count; ++i) {
    Flight& f = flights_[nextCoin_];
    nextCoin_ = (nextCoin_ + 1) % flights_.size();
    f.target = target;
    f.age = -coinSpacing * float(i);
    f.active = true;
  }
}

void FeedbackController::OnLateUpdate() {
  const engine::RectTransform* from = goldCounter.get();
  const engine::Camera* camera = engine::Camera::Main(scene());
  const glm::vec2 screen = scene().input().screenSize();
  const float dt = scene().time().deltaTime;
  for (size_t i = 0; i < flights_.size(); ++i) {
    Flight& f = flights_[i];
    if (!f.active) continue;
    engine::RectTransform* coin = coins[i].get();
    f.age += dt;
    if (!coin || !from || !camera || f.age >= coinSeconds) {
      f.active = false;
      if (coin) coin->gameObject().SetActive(false);
      continue;
    }
    if (f.age < 0.0f) continue;  // waits its turn behind the coin before it
    // The label is looked up every frame: the camera follows the player while coins fly.
    const glm::vec3 to = camera->WorldToScreenPoint(f.target, screen);
    coin->gameObject().SetActive(true);
    coin->SetPosition(CoinPath(from->position(), {to.x, to.y}, f.age / coinSeconds));
  }
}

}  // namespace island
