#pragma once

#include "engine/platform/TextInput.h"

namespace engine {

/// The platform text entry on SDL: attaching a field starts SDL's text input at the field's
/// rect (a phone shows its keyboard, a desktop places its input method's candidates there);
/// the typed text arrives as window TextInput events. On a desktop text input stays on when
/// the last field goes, so the hardware keyboard keeps typing into fields that do not attach.
class SdlTextInput final : public BasicTextInput {
 public:
  FieldId AttachField(std::string_view owner, glm::vec4 screenRect) override;
  void DestroyField(FieldId field) override;
  /// `drawableHeight`: pixels of the window's drawable, to turn the rect into SDL's top-down
  /// window coordinates; `pixelsPerPoint`: drawable pixels per window coordinate.
  void SetWindowScale(int drawableHeight, float pixelsPerPoint);

 private:
  int drawableHeight_ = 0;
  float pixelsPerPoint_ = 1.0f;
};

}  // namespace engine
