/*
 * Dismisses the tutorial overlay in two steps: a press hides its children while the overlay object
 * itself stays active, and the release records the tutorial as seen and has UIController switch
 * the object off.
 */
#include "game/ui/TutorialUIController.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "game/progress/UserManager.h"
#include "game/ui/UIController.h"

namespace island {

void TutorialUIController::Describe(engine::FieldVisitor& v) {
  v.Field("onlyUntilSeen", onlyUntilSeen);
}

void TutorialUIController::OnCreate() {
  // Hidden while the scene loads, so a notice shown on the overlay after loading still shows.
  UserManager* user = UserManager::Instance();
  if (onlyUntilSeen && user && user->HasSeenGameTutorial()) gameObject().SetActive(false);
}

void TutorialUIController::OnPointerDown(const engine::PointerEventData&) { EnableView(false); }
void TutorialUIController::OnPointerUp(const engine::PointerEventData&) {
  if (UserManager* user = UserManager::Instance()) user->SetHasSeenGameTutorial();
  UIController::Instance()->ShowTutoUI(false);
}
void TutorialUIController::OnDrag(const engine::PointerEventData&) {}

void TutorialUIController::EnableView(bool enabled) {
  // Loops over a copy, so a change to the child list caused by switching a child cannot upset the
  // iteration.
  for (engine::Transform* child : std::vector<engine::Transform*>(transform().children())) {
    child->gameObject().SetActive(enabled);
  }
}

}  // namespace island
