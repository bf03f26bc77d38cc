/*
 * Connects the on-screen keyboard to one text field at start: each change rewrites the field, and
 * Enter stores the line, empties the field and echoes it.
 */
#include "game/text/KeyboardDemoController.h"

#include "game/text/OmbrelInputField.h"
#include "game/ui/UIController.h"

namespace island {

void KeyboardDemoController::Describe(engine::FieldVisitor& v) {
  v.Field("inputField", inputField);
}

void KeyboardDemoController::OnStart() {
  UIController* ui = UIController::Instance();
  if (!ui) return;
  engine::Ref<OmbrelInputField> field = inputField;
  // Both handlers look their references up on each call, so field or demo may be gone by then.
  engine::Ref<KeyboardDemoController> self(this);
  ui->UpdateKeyboardEvents(
      [field](const std::string& text) {
        if (OmbrelInputField* f = field.get()) {
          f->SetText(text);
          f->SetCaretPosition(f->renderedLength());
        }
      },
      [field, self](const std::string& text) {
        // Enter on an empty line sends nothing.
        if (text.empty()) return;
        if (KeyboardDemoController* demo = self.get()) demo->sent_.push_back(text);
        if (OmbrelInputField* f = field.get()) f->SetText("");
        if (UIController* screens = UIController::Instance())
          screens->ShowKeyboardInfosText("Sent: " + text);
      });
  OmbrelInputField* f = field.get();
  // The keyboard starts from the field's present text.
  ui->ShowKeyboard(true, f ? f->text() : "");
  if (f) f->ActivateInputField();
}

}  // namespace island
