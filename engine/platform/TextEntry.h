#pragma once

#include "engine/platform/SoftKeyboard.h"
#include "engine/platform/TextInput.h"

namespace engine {

class Scene;

/// The scene's way to the platform's text entry: its TextInput and its SoftKeyboard. The
/// program (or a test) sets them; unset, a field still works on the scene's typed text and
/// the soft keyboard is 0 high. A scene service: scene.Service<TextEntry>().
class TextEntry {
 public:
  explicit TextEntry(Scene&) {}

  /// Uses `input` (not owned; must outlive the scene, nullptr restores the default).
  void SetTextInput(TextInput* input) { input_ = input ? input : &basic_; }
  TextInput& textInput() { return *input_; }
  /// Uses `keyboard` (not owned; must outlive the scene, nullptr restores the default).
  void SetSoftKeyboard(SoftKeyboard* keyboard) { keyboard_ = keyboard ? keyboard : &none_; }
  const SoftKeyboard& softKeyboard() const { return *keyboard_; }

 private:
  BasicTextInput basic_;
  NoSoftKeyboard none_;
  TextInput* input_ = &basic_;
  SoftKeyboard* keyboard_ = &none_;
};

}  // namespace engine
