/*
 * Passes the steering finger's press, drag and release to the player character and announces the
 * start of the game. Player and listener are tested separately, so a release still reaches the
 * listener when no player is set.
 */
#include "game/core/GameManager.h"

#include "engine/platform/Analytics.h"
#include "game/core/GameEvents.h"
#include "game/core/GameServices.h"

namespace island {

void GameManager::Describe(engine::FieldVisitor& v) {
  v.Field("playerController", playerController);
}

void GameManager::StartGame() {
  if (engine::Analytics* analytics = GameServices::Of(scene()).analytics) analytics->GameStarted();
  GameEvents::Tell(scene(), {.type = GameEvent::Type::GameStarted});
}

void GameManager::HandleTouchDown(glm::vec2 position, bool closePanels) {
  if (SteeredCharacter* p = playerController.get()) p->HandleTouchDown(position, closePanels);
}

void GameManager::HandleDrag(glm::vec2 position) {
  if (SteeredCharacter* p = playerController.get()) p->HandleDrag(position);
}

void GameManager::HandleTouchUp(glm::vec2 position) {
  if (SteeredCharacter* p = playerController.get()) p->HandleTouchUp(position);
  // Read only after the player has handled the release, so a listener registered or cleared during
  // that call already counts.
  if (ITouchListener* l = touchListener.get()) l->OnTouchUp();
}

}  // namespace island
