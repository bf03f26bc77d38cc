/*
 * Turns a nugget into one gold, whether the player touches it or a caller collects it from a
 * distance. Both ways meet at isActive, which Collect clears before anything else, so a touch
 * during the flight or the shrink pays nothing more. The movement runs on in coroutines, while the
 * gold, the event and the callback are dealt with within the call.
 */
#include "game/world/GoldNuggetController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/core/GameEvents.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/TagManager.h"
#include "game/progress/UserManager.h"

namespace island {

void GoldNuggetController::OnTriggerEnter(engine::Collider& other) {
  if (!isActive || !other.gameObject().CompareTag(TagManager::PLAYER)) return;
  Collect();
}

void GoldNuggetController::Collect(engine::Transform* collector) {
  if (!isActive) return;
  isActive = false;
  if (auto* a = gameObject().GetComponent<engine::Animator>()) a->SetEnabled(false);
  AnimationManager* am = AnimationManager::Instance();
  // The pop waits for the flight; the gold is counted at once, so nothing hangs on it.
  const float popDelay = collector ? kFlightSeconds : 0.0f;
  if (collector) {
    // If the collector disappears in mid-flight, the nugget heads for where it stood at the start.
    engine::Ref<engine::Transform> target(collector);
    const glm::vec3 last = collector->position();
    StartCoroutine(am->MoveCoconut(
        &transform(),
        [target, last] { return (target ? target->position() : last) + glm::vec3(0, 1.0f, 0); },
        AnimationWorld::Global, kFlightSeconds, AnimationManager::Linear, AnimationEnd::None, 0));
  }
  StartCoroutine(am->ScaleBy(&transform(), 1, 1.3f, 0.05f, AnimationManager::Linear,
                             AnimationEnd::None, popDelay));
  // Begins as the growth above ends: with a collector at 0.18 + 0.05 = 0.23 s, so the nugget is
  // destroyed at about 0.33 s.
  StartCoroutine(am->ScaleBy(&transform(), 1, 0, 0.1f, AnimationManager::Linear,
                             AnimationEnd::Destroy, popDelay + 0.05f));
  UserManager::Instance()->AddGoldNuggets(1);
  GameEvents::Tell(scene(),
                   {.type = GameEvent::Type::NuggetCollected, .position = transform().position()});
  if (OnNuggetCollected) OnNuggetCollected();
}

}  // namespace island
