/*
 * Reacts to the player's touch by crediting one gold, announcing the collection, freeing the pile
 * place through the callback and playing a short pop that ends in the object's destruction.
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
  // Cleared first, because the nugget lives on during the pop and a second entry would pay again.
  isActive = false;
  if (auto* a = gameObject().GetComponent<engine::Animator>()) a->SetEnabled(false);
  AnimationManager* am = AnimationManager::Instance();
  StartCoroutine(
      am->ScaleBy(&transform(), 1, 1.3f, 0.05f, AnimationManager::Linear, AnimationEnd::None));
  // Starts when the 0.05 s swell ends, so the nugget is gone after 0.15 s.
  StartCoroutine(am->ScaleBy(&transform(), 1, 0, 0.1f, AnimationManager::Linear,
                             AnimationEnd::Destroy, 0.05f));
  UserManager::Instance()->AddGoldNuggets(1);
  GameEvents::Tell(scene(),
                   {.type = GameEvent::Type::NuggetCollected, .position = transform().position()});
  if (OnNuggetCollected) OnNuggetCollected();
}

}  // namespace island
