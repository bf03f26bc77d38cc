/*
 * Throws confetti and coins when a spot is bought, and canvas confetti when an upgrade is bought,
 * by recycling pooled pieces. OnStart fills the pools and hooks Hear to the game events; Hear
 * picks the place and calls a burst method, which only writes a new throw into the next slots of a
 * pool. OnLateUpdate then moves, shows, shrinks and at last hides the active pieces. World pieces
 * move in world units and canvas pieces in screen pixels, but both live for the same `seconds`.
 */
#include "game/ui/PurchaseBurstController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UpgradeUIController.h"

namespace island {
namespace {

// Party colours, used in turn: coral, sun, leaf, sky, violet, white.
constexpr std::array<engine::Color, 6> kColours{{{0.96f, 0.36f, 0.33f, 1},
                                                 {1.00f, 0.82f, 0.25f, 1},
                                                 {0.36f, 0.80f, 0.38f, 1},
                                                 {0.30f, 0.66f, 0.98f, 1},
                                                 {0.72f, 0.46f, 0.96f, 1},
                                                 {1.00f, 1.00f, 1.00f, 1}}};
constexpr float kTau = 6.2831853f;

}  // namespace

void PurchaseBurstController::Describe(engine::FieldVisitor& v) {
  v.Field("confettiPrefab", confettiPrefab);
  v.Field("coinPrefab", coinPrefab);
  v.Field("uiPiece", uiPiece);
  v.Field("confettiPerBurst", confettiPerBurst);
  v.Field("coinsPerBurst", coinsPerBurst);
  v.Field("uiPiecesPerBurst", uiPiecesPerBurst);
  v.Field("seconds", seconds);
  v.Field("worldSpeed", worldSpeed);
  v.Field("worldGravity", worldGravity);
  v.Field("uiSpeed", uiSpeed);
  v.Field("uiGravity", uiGravity);
}

std::string PurchaseBurstController::Validate() const {
  // Zero is allowed: it leaves that pool empty and its burst loop does not run.
  if (confettiPerBurst < 0 || coinsPerBurst < 0 || uiPiecesPerBurst < 0)
    return "a burst cannot have fewer than 0 pieces";
  // The pools hold two bursts, so this limit allows up to 800 pooled pieces; the defaults give 16
  // + 6 + 18 = 40 a burst, 80 in all.
  if (confettiPerBurst + coinsPerBurst + uiPiecesPerBurst > 400)
    return "more than 400 pieces a burst";
  // The fade divides a piece's age by this.
  if (seconds <= 0) return "seconds must be above 0";
  return {};
}

// Counts pieces from the moment they are launched, so one still waiting out its negative age is
// included.
int PurchaseBurstController::flying() const {
  int n = 0;
  for (const auto* pool : {&confetti_, &coins_, &ui_})
    for (const Piece& p : *pool) n += p.active ? 1 : 0;
  return n;
}

void PurchaseBurstController::OnStart() {
  // Two bursts' worth of each: a second purchase right after the first takes the oldest
  // pieces over instead of waiting for them.
  auto fill = [&](std::vector<Piece>& pool, const engine::TemplateRef& prefab, int perBurst) {
    // Without a template the pool stays empty and Next returns null, so that kind of piece is left
    // out of the burst.
    if (!prefab) return;
    for (int i = 0; i < 2 * perBurst; ++i) {
      engine::GameObject* piece = scene().Clone(*prefab.get(), &transform());
      piece->SetActive(false);
      Piece p;
      p.world = engine::Ref<engine::Transform>(&piece->transform());
      // Remembered here because the fade overwrites the transform's scale; only x is kept, so a
      // piece is drawn with equal scale on all axes.
      p.scale = piece->transform().localScale().x;
      // Only confetti is tinted; coins keep their template's look.
      if (auto* look = piece->GetComponent<engine::MeshRenderer>(); look && &pool == &confetti_)
        look->color = kColours[static_cast<size_t>(i) % kColours.size()];
      pool.push_back(p);
    }
  };
  fill(confetti_, confettiPrefab, confettiPerBurst);
  fill(coins_, coinPrefab, coinsPerBurst);
  if (engine::RectTransform* model = uiPiece.get()) {
    engine::Transform* canvas = model->transform().parent();
    // Done before the loop so that the model is hidden even when uiPiecesPerBurst is 0; it then
    // serves as piece 0, with the clones beside it under the same parent.
    model->gameObject().SetActive(false);
    for (int i = 0; i < 2 * uiPiecesPerBurst; ++i) {
      engine::GameObject* piece =
          i == 0 ? &model->gameObject() : scene().Clone(model->gameObject(), canvas);
      piece->SetActive(false);
      if (auto* image = piece->GetComponent<engine::Image>())
        image->color = kColours[static_cast<size_t>(i) % kColours.size()];
      Piece p;
      p.ui = engine::Ref<engine::RectTransform>(piece->GetComponent<engine::RectTransform>());
      ui_.push_back(p);
    }
  }
  engine::Ref<PurchaseBurstController> self(this);
  scene().Service<GameEvents>().Listen([self](const GameEvent& e) {
    if (PurchaseBurstController* me = self.get(); me && me->isLive()) me->Hear(e);
  });
}

void PurchaseBurstController::Hear(const GameEvent& event) {
  if (event.type == GameEvent::Type::SpotBought) {
    BurstInWorld(event.position);
    return;
  }
  if (event.type != GameEvent::Type::UpgradeBought) return;
  // Out of the button of the row that sold it, where the finger is.
  InGameUIController* hud = InGameUIController::Instance();
  if (!hud) return;
  // Looks for the matching row in a panel that is open now. With both panels closed there is no
  // burst, and the first live match ends the search, whether or not it has a button.
  for (engine::GameObject* panel : {hud->managerUI.get(), hud->hrUI.get()}) {
    if (!panel || !panel->activeInHierarchy()) continue;
    for (engine::Transform* child : panel->transform().children()) {
      auto* row = child->gameObject().GetComponent<UpgradeUIController>();
      if (!row || row->upgradeType != event.upgrade || !row->isLive()) continue;
      engine::Transform* button = child->Find("Button");
      auto* rect = button ? button->gameObject().GetComponent<engine::RectTransform>() : nullptr;
      if (rect) BurstOnCanvas(rect->screenRect().Normalized().center());
      return;
    }
  }
}

// Walks the pool as a ring: with 32 pieces, slot 31 is followed by slot 0. The slot is handed out
// even if its piece is still flying. The pointer stays valid because the pools do not grow after
// OnStart.
PurchaseBurstController::Piece* PurchaseBurstController::Next(std::vector<Piece>& pool,
                                                              size_t& next) {
  if (pool.empty()) return nullptr;
  Piece* p = &pool[next];
  next = (next + 1) % pool.size();
  return p;
}

void PurchaseBurstController::BurstInWorld(glm::vec3 at) {
  auto launch = [&](std::vector<Piece>& pool, size_t& next, int count, float lift) {
    for (int i = 0; i < count; ++i) {
      Piece* p = Next(pool, next);
      if (!p || !p->world) continue;
      const float angle = random_.Range(0.0f, kTau);
      // Sideways and upward speeds are drawn separately: at the default worldSpeed of 4.5 that is
      // about 2 to 4.5 sideways and 5.4 to 8.1 upward.
      const float speed = worldSpeed * random_.Range(0.45f, 1.0f);
      p->position = at + glm::vec3(0, lift, 0);
      p->velocity = {std::cos(angle) * speed, worldSpeed * random_.Range(1.2f, 1.8f),
                     std::sin(angle) * speed};
      p->spin = random_.Range(-2.5f, 2.5f);
      // A negative age is a start delay: OnLateUpdate adds time to it but does not move or show
      // the piece until it reaches 0.
      p->age = -random_.Range(0.0f, 0.08f);  // not all at once: a burst, not a block
      p->active = true;
    }
  };
  launch(confetti_, nextConfetti_, confettiPerBurst, 0.6f);
  launch(coins_, nextCoin_, coinsPerBurst, 0.4f);
}

void PurchaseBurstController::BurstOnCanvas(glm::vec2 at) {
  // Scales the 1080-wide tuning to the real screen: at 2160 pixels k is 2, so a uiSpeed of 900
  // becomes 1800 pixels a second.
  const float k = scene().input().screenSize().x / 1080.0f;
  for (int i = 0; i < uiPiecesPerBurst; ++i) {
    Piece* p = Next(ui_, nextUi_);
    if (!p || !p->ui) continue;
    // A fan upward, a little to each side.
    const float angle = random_.Range(0.15f, 0.85f) * 3.14159265f;
    const float speed = uiSpeed * k * random_.Range(0.5f, 1.0f);
    p->position = {at.x, at.y, 0};
    p->velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
    p->spin = random_.Range(1.5f, 4.0f);
    p->age = 0;
    p->active = true;
  }
}

void PurchaseBurstController::OnLateUpdate() {
  const float dt = scene().time().deltaTime;
  const float k = scene().input().screenSize().x / 1080.0f;
  auto fade = [&](const Piece& p) {
    // Full size most of the way, shrinking away over the last quarter.
    const float left = 1.0f - p.age / seconds;
    // With seconds = 1.1, a piece is full size up to age 0.825, half size at 0.9625 and gone at
    // 1.1.
    return std::clamp(left * 4.0f, 0.0f, 1.0f);
  };
  for (auto* pool : {&confetti_, &coins_}) {
    for (Piece& p : *pool) {
      if (!p.active) continue;
      engine::Transform* t = p.world.get();
      p.age += dt;
      // A piece whose object no longer exists is retired here too, which frees the later lines
      // from checking t.
      if (!t || p.age >= seconds) {
        p.active = false;
        if (t) t->gameObject().SetActive(false);
        continue;
      }
      if (p.age < 0) continue;
      // Speed changes before position, so this frame's gravity already counts in this frame's
      // move.
      p.velocity.y -= worldGravity * dt;
      // Confetti flutters: the air holds it back once it falls.
      if (pool == &confetti_ && p.velocity.y < -2.0f) p.velocity.y = -2.0f;
      p.position += p.velocity * dt;
      if (!t->gameObject().activeSelf()) t->gameObject().SetActive(true);
      t->SetPosition(p.position);
      // The two axes turn at different rates so the tumble does not look like a plain spin: spin 2
      // at age 0.5 gives 360 and 220 degrees.
      t->SetLocalEulerAngles({p.age * p.spin * 360.0f, p.age * p.spin * 220.0f, 0});
      const float s = p.scale * fade(p);
      t->SetLocalScale({s, s, s});
    }
  }
  for (Piece& p : ui_) {
    if (!p.active) continue;
    engine::RectTransform* r = p.ui.get();
    p.age += dt;
    if (!r || p.age >= seconds) {
      p.active = false;
      if (r) r->gameObject().SetActive(false);
      continue;
    }
    p.velocity.y -= uiGravity * k * dt;
    p.position += p.velocity * dt;
    if (!r->gameObject().activeSelf()) r->gameObject().SetActive(true);
    r->SetPosition({p.position.x, p.position.y});
    // A flat piece turning over: its width swings with the turn.
    const float turn = std::abs(std::cos(p.age * p.spin * kTau * 0.5f));
    const float s = fade(p);
    r->transform().SetLocalScale({s * std::max(turn, 0.15f), s, 1.0f});
  }
}

}  // namespace island
