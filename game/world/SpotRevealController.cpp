/*
 * Limits how many unbought spots are in view and brings out the next as others are bought. OnStart
 * ranks the unbought spots once, puts them into open_ or waiting_, hides the waiting ones and
 * subscribes to game events. From then on a SpotBought event leads through Hear to Reveal, which
 * drops bought spots from open_ and refills it from the front of waiting_. The ranking is not
 * repeated later.
 */
#include "game/world/SpotRevealController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameEvents.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/UserManager.h"
#include "game/world/SpotController.h"

namespace island {

void SpotRevealController::Describe(engine::FieldVisitor& v) {
  v.Field("openCount", openCount);
  v.Field("popSeconds", popSeconds);
}

std::string SpotRevealController::Validate() const {
  if (openCount < 1) return "openCount must be 1 or more";
  if (popSeconds < 0) return "popSeconds must not be negative";
  return {};
}

void SpotRevealController::OnStart() {
  // Hidden once every spot has been made: a spot takes its place among its siblings (the key
  // of its purchase) when it is made, and that must not shift as bought ones go.
  UserManager* user = UserManager::Instance();
  struct Candidate {
    SpotController* spot;
    bool paid;
    int price;
    int order;
  };
  std::vector<Candidate> candidates;
  for (engine::Transform* child : transform().children()) {
    auto* spot = child->gameObject().GetComponent<SpotController>();
    if (!spot || !user || child->gameObject().isDestroyed()) continue;
    const int index = spot->index();
    if (user->HasSpot(spot->spotType, index)) continue;  // turns into its building at start
    const int paid = user->GetSpotPaid(spot->spotType, index);
    // Ranked by what is still owed, not by the full price: a spot of 100 with 40 paid counts as
    // 60.
    candidates.push_back({spot, paid > 0, spot->price - paid, index});
  }
  // A spot already paid into stays in view; then the cheapest, the scene's order breaking ties.
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    if (a.paid != b.paid) return a.paid;
    return a.price < b.price;
  });
  for (const Candidate& c : candidates) {
    // Spots already paid into are shown even beyond the limit: with openCount 3 and four such
    // spots, all four are open.
    if (static_cast<int>(open_.size()) < openCount || c.paid) {
      open_.push_back({c.spot, c.order});
    } else {
      waiting_.push_back({c.spot, c.order});
      c.spot->gameObject().SetActive(false);
    }
  }
  engine::Ref<SpotRevealController> self(this);
  scene().Service<GameEvents>().Listen([self](const GameEvent& e) {
    if (SpotRevealController* me = self.get()) me->Hear(e);
  });
}

void SpotRevealController::Hear(const GameEvent& event) {
  if (event.type != GameEvent::Type::SpotBought) return;
  Reveal(true);
}

void SpotRevealController::Reveal(bool pop) {
  UserManager* user = UserManager::Instance();
  if (!user) return;
  // Clears out spots that are gone or bought, so that open_.size() counts the ones still for sale.
  // If four were open with a limit of 3, one purchase leaves three and nothing new is shown.
  open_.erase(std::remove_if(open_.begin(), open_.end(),
                             [&](const Entry& e) {
                               return !e.spot || user->HasSpot(e.spot->spotType, e.index);
                             }),
              open_.end());
  AnimationManager* am = AnimationManager::Instance();
  while (static_cast<int>(open_.size()) < openCount && !waiting_.empty()) {
    const Entry entry = waiting_.front();
    waiting_.erase(waiting_.begin());
    SpotController* next = entry.spot.get();
    // A waiting spot that no longer exists is passed over without using up a place.
    if (!next) continue;
    next->gameObject().SetActive(true);
    open_.push_back(entry);
    if (pop && am && popSeconds > 0) {
      engine::Transform& t = next->transform();
      // Taken before the growth starts, so the spot ends at the size the scene gave it; x stands
      // for all axes. With popSeconds 0.35 it grows to 1.15 times that size in 0.245 s and settles
      // in the remaining 0.105 s.
      const float s = t.localScale().x;
      StartCoroutine(am->Scale(&t, 0, 1.15f * s, popSeconds * 0.7f, AnimationManager::Linear,
                               AnimationEnd::None, 0));
      StartCoroutine(am->Scale(&t, 1.15f * s, s, popSeconds * 0.3f, AnimationManager::Linear,
                               AnimationEnd::None, popSeconds * 0.7f));
    }
  }
}

}  // namespace island
