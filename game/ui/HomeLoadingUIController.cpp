/*
 * Puts a given text into the title label, which is looked up in the child hierarchy only while the
 * reference is empty; without a label the text is dropped.
 */
#include "game/ui/HomeLoadingUIController.h"

#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

namespace island {

void HomeLoadingUIController::Describe(engine::FieldVisitor& v) { v.Field("infosText", infosText); }

void HomeLoadingUIController::UpdateText(const std::string& text) {
  if (!infosText) {
    if (engine::Transform* title = transform().Find("Main/Title"))
      infosText = title->gameObject().GetComponent<engine::Label>();
  }
  if (engine::Label* label = infosText.get()) label->SetText(text);
}

}  // namespace island
