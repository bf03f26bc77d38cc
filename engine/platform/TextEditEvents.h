#pragma once

#include <string_view>
#include <vector>

#include "engine/platform/SdlWindow.h"

namespace engine {

/// The key and text events that a hardware keyboard would send to turn one text into
/// another: for a platform whose own keyboard reports whole texts (a browser's text field, an
/// input method that rewrites a word) rather than keys. The game sees it type as on a desktop:
/// a key press and release for every key it knows (letters, digits, space, Backspace, Return),
/// and the text itself.
class TextEditEvents {
 public:
  /// Appends the events that turn `before` into `after` (both UTF-8): a Backspace for every
  /// character after the part they share at the start, then the rest of `after` typed. An edit
  /// inside the text types the text after it again, which is what a field that is only ever
  /// typed at its end needs.
  static void Append(std::string_view before, std::string_view after,
                     std::vector<WindowEvent>& out);
  /// Appends a press and release of `keycode` (KeyCode).
  static void AppendKey(int keycode, std::vector<WindowEvent>& out);
  /// Appends `text` typed: its text, and a key press and release for each ASCII letter, digit
  /// and space in it, in order.
  static void AppendTyped(std::string_view text, std::vector<WindowEvent>& out);
};

}  // namespace engine
