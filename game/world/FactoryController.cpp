/*
 * Turns delivered coconuts into gold nuggets. GetCoconut takes them from the characters by turns
 * into the basket, DoWork passes the last one to the worker, and the worker's callback puts a
 * nugget on the pile and calls DoWork again until the basket is empty. A helper starts the intake
 * by entering the trigger, the player by ending a touch while inside it. KeepState stores the
 * sizes of pile and basket, and OnStart rebuilds both from them. Callbacks hold a Ref to the
 * factory, since they may run after it is gone.
 */
#include "game/world/FactoryController.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/TagManager.h"
#include "game/progress/UserManager.h"
#include "game/world/CharacterTurns.h"
#include "game/world/CoconutController.h"
#include "game/world/FactoryWorkerController.h"
#include "game/world/GoldNuggetController.h"

namespace island {

void FactoryController::Describe(engine::FieldVisitor& v) {
  v.Field("goldNuggetPrefab", goldNuggetPrefab);
  v.Field("coconutPrefab", coconutPrefab);
  v.Field("saveKey", saveKey);
}

const engine::InvokeTable& FactoryController::Invocables() const {
  static const engine::InvokeTable table = engine::InvokeTable::Of<FactoryController>({
      {"GetCoconut", &FactoryController::GetCoconut},
      {"DoWork", &FactoryController::DoWork},
  });
  return table;
}

void FactoryController::OnCreate() {
  // Found here and not in OnStart, which already needs the basket and the pile anchor to place
  // what was kept.
  basket = transform().Find("basket");
  worker = transform().Find("worker");
  nuggets = transform().Find("nuggets");
}

void FactoryController::OnStart() {
  if (saveKey.empty()) return;
  nuggetsKey = saveKey + "-nuggets";
  basketKey = saveKey + "-basket";
  UserManager* user = UserManager::Instance();
  if (!user) return;
  const int kept = user->GetWorldCount(nuggetsKey, kPileSize);
  // PutNugget, not GiveGoldNugget: the latter would announce old nuggets as new and call
  // KeepState, which would store an empty basket before the kept basket count is read below.
  for (int i = 0; i < kept; ++i) PutNugget();
  const int basketKept = coconutPrefab ? user->GetWorldCount(basketKey, kMostKeptBasket) : 0;
  for (int n = 1; n <= basketKept; ++n) {
    engine::GameObject* coconut = scene().Clone(*coconutPrefab.get(), &transform());
    if (auto* c = coconut->GetComponent<CoconutController>()) {
      c->EnableMovement(false);
      c->HasBeenOpened = true;  // it rests in the basket; nothing is to crack it now
    }
    const glm::vec3 base = basket ? basket->localPosition() : glm::vec3(0.0f);
    // The first coconut rests 0.4 above the basket, the second at 0.7, the third at 1.0: the same
    // heights that GetCoconut flies them to.
    coconut->transform().SetLocalPosition(base +
                                          glm::vec3(0, 0.4f + 0.3f * static_cast<float>(n - 1), 0));
    coconuts.emplace_back(&coconut->transform());
  }
  // One call is enough, because DoWork goes on by itself after each finished coconut.
  if (basketKept > 0) Invoke("DoWork", 1);
}

void FactoryController::KeepState() {
  if (saveKey.empty()) return;
  UserManager* user = UserManager::Instance();
  if (!user) return;
  user->SetWorldCount(nuggetsKey, static_cast<int>(goldNuggetsIndexes.size()));
  // The coconut in the machine has left the list but has not become a nugget yet. With three in
  // the basket and one being worked, 4 is stored, and all four lie in the basket after a restart.
  user->SetWorldCount(basketKey, static_cast<int>(coconuts.size()) + (inMachine ? 1 : 0));
}

void FactoryController::Join(PlayerController* pc, float interval) {
  // Every touch release joins the player again; without this test one character would hold several
  // turns in a round.
  if (pc && std::none_of(playerControllers.begin(), playerControllers.end(),
                         [&](const auto& r) { return r.get() == pc; })) {
    playerControllers.emplace_back(pc);
  }
  // The first to join sets the pace. If a helper started the tick at 0.02 s, a player who joins
  // later gets that interval too, until the tick is cancelled.
  if (!isGettingCoconuts) {
    isGettingCoconuts = true;
    InvokeRepeating("GetCoconut", 0, interval);
  }
}

void FactoryController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (go.CompareTag(TagManager::PLAYER)) {
    // Entering only registers the player for touches; the intake waits for OnTouchUp.
    GameManager::Instance()->RegisterTouchListener(this);
  } else if (go.CompareTag(TagManager::HELPER)) {
    auto* pc = go.GetComponent<PlayerController>();
    if (pc && pc->CanGetCoconuts(&transform())) Join(pc, 0.02f);
  }
}

void FactoryController::OnTouchUp() {
  engine::GameObject* player = scene().FindWithTag(TagManager::PLAYER);
  PlayerController* pc = player ? player->GetComponent<PlayerController>() : nullptr;
  if (pc) {
    Join(pc, 0.08f);
  } else if (!isGettingCoconuts) {
    isGettingCoconuts = true;
    InvokeRepeating("GetCoconut", 0, 0.08f);
  }
}

void FactoryController::OnTriggerLeave(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  const bool player = go.CompareTag(TagManager::PLAYER);
  if (!player && !go.CompareTag(TagManager::HELPER)) return;
  // From here on a touch that ends elsewhere no longer starts a delivery.
  if (player) GameManager::Instance()->UnRegisterTouchListener(this);
  if (auto* pc = go.GetComponent<PlayerController>()) {
    playerControllers.erase(std::remove_if(playerControllers.begin(), playerControllers.end(),
                                           [&](const auto& r) { return r.get() == pc; }),
                            playerControllers.end());
  }
  if (isGettingCoconuts && playerControllers.empty()) {
    isGettingCoconuts = false;
    CancelInvoke("GetCoconut");
  }
}

void FactoryController::GetCoconut() {
  PlayerController* pc = CharacterTurns::Next(playerControllers, temp);
  if (!pc) return;
  // A character with nothing to release has still used up its turn; the next tick asks the next
  // one.
  engine::Transform* coconut = pc->ReleaseCoconut();
  if (!coconut) return;
  coconuts.emplace_back(coconut);
  // Has to happen before the flight, whose target is given in this factory's local space.
  coconut->SetParent(&transform(), true);
  GameEvents::Tell(scene(), {.type = GameEvent::Type::CoconutDelivered,
                             .amount = static_cast<int>(coconuts.size()),
                             .position = transform().position(),
                             .byPlayer = !pc->isHelper});
  if (coconut->gameObject().GetComponent<CoconutController>()) {
    // The place in the stack is fixed at delivery: the third coconut flies to 0.4 + 0.3 * 2 = 1.0
    // above the basket, even if others are taken out meanwhile.
    const int n = static_cast<int>(coconuts.size());
    engine::Ref<FactoryController> self(this);
    engine::Ref<engine::Transform> coconutRef(coconut);
    engine::Routine flight = AnimationManager::Instance()->MoveCoconut(
        coconut,
        [self, n] {
          engine::Transform* b = self ? self->basket.get() : nullptr;
          const glm::vec3 base = b ? b->localPosition() : glm::vec3(0.0f);
          return base + glm::vec3(0, 1, 0) * (0.4f + 0.3f * static_cast<float>(std::max(0, n - 1)));
        },
        AnimationWorld::Local, 0.3f, AnimationManager::Linear, AnimationEnd::None, 0,
        [self, coconutRef] {
          if (FactoryController* me = self.get()) {
            auto& fl = me->coconutAnimations;
            fl.erase(std::remove_if(fl.begin(), fl.end(),
                                    [&](const Flight& f) { return f.coconut == coconutRef; }),
                     fl.end());
          }
        });
    const engine::RoutineId id = StartCoroutine(std::move(flight));
    // A flight that is already over has done its clean-up; recording it now would leave a stale
    // entry behind.
    if (scene().routines().IsRunning(id)) coconutAnimations.push_back({coconutRef, id});
  }
  KeepState();
  // One second leaves time for the 0.3 s flight. If the worker is busy by then, the call does
  // nothing and the worker's callback gets to this coconut later.
  Invoke("DoWork", 1);
}

void FactoryController::DoWork() {
  FactoryWorkerController* w =
      worker ? worker->gameObject().GetComponent<FactoryWorkerController>() : nullptr;
  if (!w || w->IsWorking()) return;
  // Coconuts destroyed from elsewhere are skipped.
  while (!coconuts.empty() && !coconuts.back()) coconuts.pop_back();
  if (coconuts.empty()) return;
  // The newest coconut goes first, so the stack shrinks from the top and the others can stay where
  // they are.
  engine::Transform* coconut = coconuts.back().get();
  coconuts.pop_back();
  for (auto it = coconutAnimations.begin(); it != coconutAnimations.end(); ++it) {
    if (it->coconut.get() == coconut) {
      // A flight still running would go on moving the coconut while the worker has it.
      StopCoroutine(it->routine);
      coconutAnimations.erase(it);
      break;
    }
  }
  engine::Ref<FactoryController> self(this);
  // Set before Work, because the callback clears it; set afterwards, it would stay true if the
  // callback ran at once.
  inMachine = true;
  w->Work(coconut, [self] {
    if (FactoryController* me = self.get()) {
      // Cleared first, so that the KeepState inside GiveGoldNugget no longer counts the coconut
      // that was just used up.
      me->inMachine = false;
      me->GiveGoldNugget();
      me->DoWork();
    }
  });
}

int FactoryController::GetNextGoldNuggetIndex() const {
  const int count = static_cast<int>(goldNuggetsIndexes.size());
  // Picks the lowest free place, so gaps left by collected nuggets fill first: with 0, 1 and 3
  // taken the answer is 2. Without a gap it is the count itself.
  for (int i = 0; i < count; ++i)
    if (std::find(goldNuggetsIndexes.begin(), goldNuggetsIndexes.end(), i) ==
        goldNuggetsIndexes.end())
      return i;
  return count;
}

void FactoryController::GiveGoldNugget() {
  if (static_cast<int>(goldNuggetsIndexes.size()) >= kPileSize || !goldNuggetPrefab) return;
  if (engine::GameObject* nugget = PutNugget()) {
    GameEvents::Tell(
        scene(), {.type = GameEvent::Type::NuggetMade, .position = nugget->transform().position()});
  }
  KeepState();
}

engine::GameObject* FactoryController::PutNugget() {
  // With fewer than 48 places taken, the lowest free index is at most 47, which keeps the layout
  // below within its three layers.
  if (static_cast<int>(goldNuggetsIndexes.size()) >= kPileSize || !goldNuggetPrefab) return nullptr;
  engine::GameObject* nugget = scene().Clone(*goldNuggetPrefab.get(), &transform());
  const int i = GetNextGoldNuggetIndex();
  // Four across, four high, three deep. Index 21 is column 1, row 1, layer 1, which gives the
  // offset (0.24, 0.33, -0.56).
  const glm::vec3 offset(0.72f - 0.48f * static_cast<float>(i % 4),
                         0.15f + 0.18f * static_cast<float>((i / 4) % 4),
                         -0.28f * static_cast<float>(3 - i / 16));
  const glm::vec3 anchor = nuggets ? nuggets->localPosition() : glm::vec3(0.0f);
  nugget->transform().SetLocalPosition(anchor + offset);
  if (auto* g = nugget->GetComponent<GoldNuggetController>()) {
    engine::Ref<FactoryController> self(this);
    // Collecting frees the place by its number `i`, not by its position in the list, which shifts
    // as other nuggets go.
    g->OnNuggetCollected = [self, i] {
      if (FactoryController* me = self.get()) {
        auto& v = me->goldNuggetsIndexes;
        v.erase(std::remove(v.begin(), v.end(), i), v.end());
        me->KeepState();
      }
    };
  }
  goldNuggetsIndexes.push_back(i);
  return nugget;
}

}  // namespace island
