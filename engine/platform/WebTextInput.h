#pragma once

#include <string>
#include <vector>

#include "engine/platform/SdlWindow.h"
#include "engine/platform/TextInput.h"

namespace engine {

/// The platform text entry in a browser: while a field is attached, the page's hidden text
/// field (#text-entry) holds the focus, so that a phone opens its own keyboard; what the
/// player types into it comes back from Poll as the key and text events a hardware keyboard
/// sends. The key events typed into it reach the game only that way, never twice.
class WebTextInput final : public BasicTextInput {
 public:
  /// Listens to the page's hidden field.
  WebTextInput();

  FieldId AttachField(std::string_view owner, glm::vec4 screenRect) override;
  void DestroyField(FieldId field) override;
  void SetFieldText(FieldId field, std::string_view text) override;
  void SetFieldCaret(FieldId field, int caretPosition) override;

  /// Appends what was typed since the last call, as window events (call once a frame, with
  /// the window's own events).
  void Poll(std::vector<WindowEvent>& out);

 private:
  std::string value_;  // what the page's field held when last looked at
  std::vector<char> buffer_ = std::vector<char>(256);  // kept between frames: no allocation
};

}  // namespace engine
