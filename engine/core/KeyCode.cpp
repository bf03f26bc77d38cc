/*
 * Turns a key code into a readable name, trying the letter and digit ranges first, then the named
 * constants, and finally falling back to the number itself, so every code gets a non-empty name.
 */
#include "engine/core/KeyCode.h"

namespace engine::KeyCode {

std::string Name(int code) {
  // Letters arrive in lower case: 'c' is two past 'a', giving "C".
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
  if (code >= '0' && code <= '9') return "Alpha" + std::string(1, static_cast<char>(code));
  switch (code) {
    case Backspace:
      return "Backspace";
    case Tab:
      return "Tab";
    case Return:
      return "Return";
    case Escape:
      return "Escape";
    case Space:
      return "Space";
    case Delete:
      return "Delete";
    case Home:
      return "Home";
    case End:
      return "End";
    case RightArrow:
      return "RightArrow";
    case LeftArrow:
      return "LeftArrow";
    case DownArrow:
      return "DownArrow";
    case UpArrow:
      return "UpArrow";
    case KeypadEnter:
      return "KeypadEnter";
    default:
      return "Key" + std::to_string(code);
  }
}

}  // namespace engine::KeyCode
