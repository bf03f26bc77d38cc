/*
 * Runs a text field whose focus is its own, separate from the UI's selection. ActivateInputField
 * takes the focus and OnSelectIE starts editing a frame later; the OnDeselect without arguments is
 * where the focus is given up, whether by an outside tap, submit, end of editing or the app losing
 * focus. isSelected_ guards both directions against repeated calls, while the static focused_
 * names the one holder among all fields. Listeners added in OnCreate attach a platform field on
 * selection, copy text into it and destroy it at the end. OnUpdate checks for outside taps and
 * collapses any selection.
 */
#include "game/text/OmbrelInputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace island {

void OmbrelInputField::Describe(engine::FieldVisitor& v) {
  engine::InputField::Describe(v);
  v.Field("onlyManualKeyboardHide", onlyManualKeyboardHide);
  v.Field("handOffOmbrelInputField", handOffOmbrelInputField);
}

void OmbrelInputField::OnCreate() {
  engine::InputField::OnCreate();
  resetOnDeActivation = true;
  shouldHideMobileInput = true;
  onFocusSelectAll = false;
  // The host is shared through the platform input, so it is created only if there is none yet.
  engine::TextInput& input = platformInput();
  if (!input.HasHost()) input.CreateHost();
  // The field brings up the platform's keyboard through its own platform field, so the
  // control must never do it as well.
  _showAndroidNativeKeyboard = !shouldHideSoftKeyboard;
  // Must follow the line above, which reads the configured value before it is overwritten here.
  shouldHideSoftKeyboard = true;
  // Zero alpha keeps a selection invisible during the time before PreventTextSelection collapses
  // it.
  selectionColor = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};

  // The listeners hold a Ref instead of `this` and test it, so one called after the field is gone
  // does nothing.
  engine::Ref<OmbrelInputField> self(this);
  onValueChanged.AddListener([self](const std::string& text) {
    OmbrelInputField* f = self.get();
    if (!f || !f->_showAndroidNativeKeyboard || !f->_androidMobileInputField) return;
    if (text.empty()) f->SetCaretPosition(0);
    f->platformInput().SetFieldText(f->_androidMobileInputField, text);
  });
  onSelect.AddListener([self](const std::string&) {
    OmbrelInputField* f = self.get();
    if (!f) return;
    engine::LogDebug(f->gameObject().name() + " onSelect");
    // Covers a selection that did not come through ActivateInputField, so that OnDeselect will not
    // skip it.
    f->isSelected_ = true;
    // At most one platform field at a time; a repeated select keeps the one attached.
    if (f->_showAndroidNativeKeyboard && !f->_androidMobileInputField) {
      auto* rt = f->gameObject().GetComponent<engine::RectTransform>();
      const engine::UiRect r = rt ? rt->screenRect().Normalized() : engine::UiRect{};
      f->_androidMobileInputField = f->platformInput().AttachField(
          f->gameObject().name(), glm::vec4(r.x, r.y, r.width, r.height));
    }
  });
  onEndEdit.AddListener([self](const std::string&) {
    OmbrelInputField* f = self.get();
    if (!f) return;
    engine::LogDebug(f->gameObject().name() + " onEndEdit");
    f->DestroyNativeField();
    f->OnDeselect();
  });
  // The focus is released before it is handed on. Otherwise two fields would count as selected,
  // and a field that hands off to itself would be turned away by the isSelected_ test.
  onSubmit.AddListener([self](const std::string&) {
    OmbrelInputField* f = self.get();
    if (!f) return;
    f->DestroyNativeField();
    f->OnDeselect();
    f->TryActivateOmbrelInputField();
  });
  onValueChanged.AddListener([self](const std::string&) {
    if (OmbrelInputField* f = self.get()) f->ForceAdjustRectTransformDependingOnCaretPos();
  });
}

void OmbrelInputField::OnStart() {
  engine::InputField::OnStart();
  // OnPointerUp restores this rate after a press has set it to zero.
  _originalCaretBlinkRate = caretBlinkRate;
  SetDoubleClickDelay(0.0f);
}

// May be called repeatedly: the id goes back to 0, so end of editing, submit and loss of app focus
// can each call it without destroying a field twice.
void OmbrelInputField::DestroyNativeField() {
  if (!_showAndroidNativeKeyboard || !_androidMobileInputField) return;
  platformInput().DestroyField(_androidMobileInputField);
  _androidMobileInputField = 0;
}

void OmbrelInputField::OnPointerDown(const engine::PointerEventData& data) {
  engine::InputField::OnPointerDown(data);
  caretBlinkRate = 0.0f;
}

void OmbrelInputField::OnPointerUp(const engine::PointerEventData& data) {
  engine::InputField::OnPointerUp(data);
  caretBlinkRate = _originalCaretBlinkRate;
}

// The base handling is left out here on purpose of order: OnSelectIE calls it a frame later.
void OmbrelInputField::OnSelect(const engine::PointerEventData* eventData) {
  ActivateInputField(eventData);
}

// Left empty so that the UI moving its selection does not end editing; the overload without
// arguments does that.
void OmbrelInputField::OnDeselect(const engine::PointerEventData*) {}

void OmbrelInputField::ActivateInputField(const engine::PointerEventData* eventData) {
  if (isSelected_) return;
  // Set before the coroutine starts, so if its Select() leads back to OnSelect, the second call
  // returns at once.
  isSelected_ = true;
  focused_ = engine::Ref<engine::GameObject>(&gameObject());
  // The coroutine goes on after this call has returned, when the caller's event data may no longer
  // exist, so it gets its own copy.
  std::optional<engine::PointerEventData> copy;
  if (eventData) copy = *eventData;
  StartCoroutine(OnSelectIE(copy));
}

engine::Routine OmbrelInputField::OnSelectIE(std::optional<engine::PointerEventData> eventData) {
  // The UI's selection first; editing (the control's own select handling) a frame later, so
  // that the press that selected the field is over before typing starts.
  Select();
  co_await engine::NextFrame{};
  engine::InputField::OnSelect(eventData ? &*eventData : nullptr);
}

void OmbrelInputField::DeactivateInputField() { OnDeselect(); }

void OmbrelInputField::OnDeselect() {
  if (!isSelected_) return;
  // Cleared first: if the steps below raise onEndEdit, its listener calls this method again and
  // must find nothing left to do.
  isSelected_ = false;
  engine::LogDebug(gameObject().name() + " OnDeselect ----------");
  // Another field may have taken the focus already, so the shared reference and the UI's selection
  // are cleared only while they still name this object.
  if (focused_.get() == &gameObject()) {
    focused_.reset();
    if (auto* events = scene().FindService<engine::EventSystem>()) {
      if (events->currentSelectedGameObject() == &gameObject())
        events->SetSelectedGameObject(nullptr);
    }
  }
  engine::InputField::OnDeselect(nullptr);
}

// Moves nothing itself; it only sets the base control's backspace flag, and a listener does so on
// each value change.
void OmbrelInputField::ForceAdjustRectTransformDependingOnCaretPos() {
  SetLastKeyWasBackspace(true);
}

void OmbrelInputField::OnUpdate() {
  engine::InputField::OnUpdate();
  CheckDeselectionUpdate();
  PreventTextSelection();
}

void OmbrelInputField::CheckDeselectionUpdate() {
  if (!isSelected_) return;
  // The focus must still be this field's own; once another field has taken it, outside taps count
  // again.
  if (onlyManualKeyboardHide && focused_.get() == &gameObject()) return;
  glm::vec2 at{0.0f};
  if (!scene().input().PrimaryPointerWentDown(&at)) return;
  auto* rt = gameObject().GetComponent<engine::RectTransform>();
  // A tap inside the field keeps the focus. Without a RectTransform there is no inside, so any tap
  // gives it up.
  if (rt && rt->screenRect().Normalized().Contains(at)) return;
  OnDeselect();
}

void OmbrelInputField::PreventTextSelection() {
  // Measures the selection in string positions, whichever way it was made. In plain one-byte text,
  // a caret at 5 with the selection end at 2 gives start 2 and end 5, so the caret collapses to 2;
  // the reverse collapses to 5. Equal positions give 0 and return below.
  const int lo = std::min(caretPosition(), caretSelectPosition());
  const int start = StringIndexOf(lo);
  const int end =
      caretPosition() < caretSelectPosition() ? stringSelectPosition() : stringPosition();
  if (end - start < 1) return;
  // Collapse onto the selection's moving end. (Both pairs move together, so the caret gets
  // the rendered index of that end, not its byte index.)
  SetCaretPosition(caretSelectPosition());
  // The platform field keeps a caret of its own, which has to follow.
  if (_androidMobileInputField)
    platformInput().SetFieldCaret(_androidMobileInputField, caretPosition());
}

void OmbrelInputField::TryActivateOmbrelInputField() {
  if (OmbrelInputField* next = handOffOmbrelInputField.get()) next->ActivateInputField(nullptr);
}

void OmbrelInputField::OnAppFocus(bool focused) {
  // Only the loss of focus is handled; when the app comes back the field stays unselected until it
  // is activated again.
  if (focused) return;
  DestroyNativeField();
  OnDeselect();
}

}  // namespace island
