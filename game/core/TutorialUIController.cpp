/*
 * Splits dismissal in two: a press hides only the children, and the release has UIController close
 * the tutorial.
 */
#include "game/core/TutorialUIController.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "game/ui/UIController.h"

namespace island {

void TutorialUIController::OnPointerDown(const engine::PointerEventData&) { EnableView(false); }
void TutorialUIController::OnPointerUp(const engine::PointerEventData&) {
  UIController::Instance()->ShowTutoUI(false);
}
void TutorialUIController::OnDrag(const engine::PointerEventData&) {}

void TutorialUIController::EnableView(bool enabled) {
  // Loops over a copy of the child pointers, so a change to the child list during SetActive cannot
  // invalidate the iteration.
  for (engine::Transform* child : std::vector<engine::Transform*>(transform().children())) {
    child->gameObject().SetActive(enabled);
  }
}

}  // namespace island
