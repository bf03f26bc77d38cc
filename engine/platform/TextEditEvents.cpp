#include "engine/platform/TextEditEvents.h"

#include <algorithm>
#include <string>

#include "engine/core/KeyCode.h"

namespace engine {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// The key a character is typed with, as InputState names keys; 0 for one with no key of ours.
int KeyFor(char c) {
  if (c >= 'a' && c <= 'z') return c;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c >= '0' && c <= '9') return c;
  if (c == ' ') return KeyCode::Space;
  return 0;
}

}  // namespace

void TextEditEvents::AppendKey(int keycode, std::vector<WindowEvent>& out) {
  WindowEvent down;
  down.type = WindowEventType::KeyDown;
  down.keycode = keycode;
  if (keycode == KeyCode::Backspace) down.key = Key::Backspace;
  if (keycode == KeyCode::Return) down.key = Key::Enter;
  if (keycode == KeyCode::Space) down.key = Key::Space;
  out.push_back(down);
  WindowEvent up = down;
  up.type = WindowEventType::KeyUp;
  out.push_back(up);
}

void TextEditEvents::AppendTyped(std::string_view text, std::vector<WindowEvent>& out) {
  // A desktop keyboard sends each key and then its character; the fields read the text and the
  // on-screen keyboard the keys, so both come, one character at a time.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start + 1;
    while (end < text.size() && IsContinuation(text[end])) ++end;
    if (const int key = end == start + 1 ? KeyFor(text[start]) : 0) {
      WindowEvent down;
      down.type = WindowEventType::KeyDown;
      down.keycode = key;
      if (key == KeyCode::Space) down.key = Key::Space;
      out.push_back(down);
      WindowEvent typed;
      typed.type = WindowEventType::TextInput;
      typed.text = std::string(text.substr(start, end - start));
      out.push_back(std::move(typed));
      WindowEvent up = down;
      up.type = WindowEventType::KeyUp;
      out.push_back(up);
    } else {
      WindowEvent typed;
      typed.type = WindowEventType::TextInput;
      typed.text = std::string(text.substr(start, end - start));
      out.push_back(std::move(typed));
    }
    start = end;
  }
}

void TextEditEvents::Append(std::string_view before, std::string_view after,
                            std::vector<WindowEvent>& out) {
  size_t shared = 0;
  const size_t most = std::min(before.size(), after.size());
  while (shared < most && before[shared] == after[shared]) ++shared;
  // Never half a character: back up to the start of the one that differs.
  while (shared > 0 && shared < before.size() && IsContinuation(before[shared])) --shared;
  while (shared > 0 && shared < after.size() && IsContinuation(after[shared])) --shared;
  for (size_t n = CharacterCount(before.substr(shared)); n > 0; --n)
    AppendKey(KeyCode::Backspace, out);
  AppendTyped(after.substr(shared), out);
}

}  // namespace engine
