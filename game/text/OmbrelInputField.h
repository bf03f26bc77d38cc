#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/InputField.h"

namespace island {

/// A text field that keeps its focus until the player taps outside it (or never, while
/// `onlyManualKeyboardHide` holds and it has the focus), types through a platform field of
/// its own when the scene lets it bring up the soft keyboard, never shows a selection, and
/// can hand the focus on to a next field on submit.
class OmbrelInputField final : public engine::InputField {
 public:
  static constexpr const char* kTypeName = "OmbrelInputField";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  bool onlyManualKeyboardHide = false;  ///< While focused, taps outside keep the focus.

  /// The object of the field holding the focus, or nullptr; one for all fields.
  static engine::GameObject* FocusedOmbrelInputField() {
    // One field has the focus in the process; it counts in its own scene only.
    engine::GameObject* field = focused_.get();
    return field && &field->scene() == engine::Scene::Current() ? field : nullptr;
  }
  /// Whether this field holds the focus.
  bool IsSelected() const { return isSelected_; }

  /// Takes the focus: the field becomes the UI's selection now and starts editing a frame
  /// later. Nothing when it already holds the focus.
  void ActivateInputField(const engine::PointerEventData* eventData = nullptr);
  /// Gives the focus up (nothing when it does not hold it).
  void DeactivateInputField();
  /// Replaces the control's select handling: takes the focus.
  void OnSelect(const engine::PointerEventData* eventData) override;
  /// Losing the UI's selection does not end editing here.
  void OnDeselect(const engine::PointerEventData* eventData) override;
  /// Lets the next layout pass fill the field from the right again.
  void ForceAdjustRectTransformDependingOnCaretPos();

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnUpdate() override;
  void OnAppFocus(bool focused) override;

  /// The field that gets the focus on submit; may be none.
  engine::Ref<OmbrelInputField> handOffOmbrelInputField;
  /// The platform field attached while selected, or 0.
  engine::TextInput::FieldId androidMobileInputField() const { return _androidMobileInputField; }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine OnSelectIE(std::optional<engine::PointerEventData> eventData);
  void OnDeselect();
  void CheckDeselectionUpdate();
  void PreventTextSelection();
  void TryActivateOmbrelInputField();
  void DestroyNativeField();

  static inline engine::Ref<engine::GameObject> focused_;
  bool isSelected_ = false;
  float _originalCaretBlinkRate = 0.0f;
  engine::TextInput::FieldId _androidMobileInputField = 0;
  bool _showAndroidNativeKeyboard = false;
};

}  // namespace island
