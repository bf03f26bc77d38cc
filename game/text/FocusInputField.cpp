/*
 * Lets the base field finish its own deselect handling, then makes this object the event system's
 * selection again, if the scene has one.
 */
#include "game/text/FocusInputField.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace island {

void FocusInputField::OnDeselect(const engine::PointerEventData* eventData) {
  engine::InputField::OnDeselect(eventData);
  if (auto* events = scene().FindService<engine::EventSystem>())
    events->SetSelectedGameObject(&gameObject());
}

void FocusInputField::OnDestroy() {
  StopAllCoroutines();
  engine::InputField::OnDestroy();
}

}  // namespace island
