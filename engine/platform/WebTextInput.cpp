/*
 * Turns edits of the page's hidden text field into window events. Listeners installed once push
 * entries onto a queue on Module; Poll takes the whole queue as one string, splits it and appends
 * the matching events. A text entry carries the field's full content, so Poll passes it on
 * together with value_, the content known before. The game's own changes to the text must
 * therefore update both value_ and the page's field, or the next comparison starts from the wrong
 * text.
 */
#include "engine/platform/WebTextInput.h"

#include <emscripten.h>

#include <string_view>

#include "engine/core/KeyCode.h"
#include "engine/platform/TextEditEvents.h"

// What the hidden field hears is queued in the page until the next frame takes it: "v" and the
// field's new text after each change, "k" and a key's name for Enter (and a Backspace in an
// empty field, which changes nothing). Its key events stop there, so the window's own key
// handling (SDL listens on the window) never sees them as well.
// clang-format off
EM_JS(void, island_text_install, (), {
  if (typeof document === 'undefined') return;
  var input = document.getElementById('text-entry');
  if (!input || Module['islandText']) return;
  var state = { input: input, queue: [], wanted: false };
  Module['islandText'] = state;
  input.addEventListener('input', function () {
    // Character 30 separates queue entries, so it is taken out of the text; a pasted one would
    // split the entry in Poll.
    state.queue.push('v' + input.value.split(String.fromCharCode(30)).join(""));
  });
  input.addEventListener('keydown', function (e) {
    e.stopPropagation();
    // During composition, Enter and Backspace belong to the input method; the text it produces
    // still arrives through the input event.
    if (e.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      state.queue.push('kEnter');
    } else if (e.key === 'Backspace' && input.value === "") {
      state.queue.push('kBackspace');
    }
  });
  input.addEventListener('keyup', function (e) { e.stopPropagation(); });
  input.addEventListener('keypress', function (e) { e.stopPropagation(); });
  var refocus = function () {
    // Touching the canvas can take the focus from the field, which would close a phone's keyboard
    // while a field is still attached.
    if (state.wanted && document.activeElement !== input) input.focus({ preventScroll: true });
  };
  Module['canvas'].addEventListener('touchend', refocus);
  Module['canvas'].addEventListener('mouseup', refocus);
});

EM_JS(void, island_text_focus, (int focus), {
  var state = Module['islandText'];
  if (!state) return;
  state.wanted = !!focus;
  if (focus) {
    state.input.value = "";
    state.input.focus({ preventScroll: true });
  } else {
    state.input.value = "";
    state.input.blur();
  }
});

// Setting the value from script raises no input event, so the game's own change does not come back
// through the queue as typing.
EM_JS(void, island_text_set, (const char* text), {
  var state = Module['islandText'];
  if (!state) return;
  var value = UTF8ToString(text);
  if (state.input.value !== value) state.input.value = value;
});

// The caret counts code points but setSelectionRange counts UTF-16 units. With an emoji between
// two letters, caret 2 becomes offset 3.
EM_JS(void, island_text_caret, (int caret), {
  var state = Module['islandText'];
  if (!state || !state.wanted) return;
  var at = Array.from(state.input.value).slice(0, Math.max(0, caret)).join("").length;
  try { state.input.setSelectionRange(at, at); } catch (e) {}
});

// Returns the bytes needed including the closing zero, or 0 for an empty queue. When the buffer is
// too small the queue is left as it was, so the caller can grow the buffer and ask again.
EM_JS(int, island_text_take, (char* buffer, int capacity), {
  var state = Module['islandText'];
  if (!state || state.queue.length === 0) return 0;
  var text = state.queue.join(String.fromCharCode(30));
  var needed = lengthBytesUTF8(text) + 1;
  if (needed > capacity) return needed;
  stringToUTF8(text, buffer, capacity);
  state.queue.length = 0;
  return needed;
});
// clang-format on

namespace engine {

WebTextInput::WebTextInput() { island_text_install(); }

TextInput::FieldId WebTextInput::AttachField(std::string_view owner, glm::vec4 screenRect) {
  const FieldId id = BasicTextInput::AttachField(owner, screenRect);
  value_.clear();
  island_text_focus(1);
  return id;
}

void WebTextInput::DestroyField(FieldId field) {
  BasicTextInput::DestroyField(field);
  // The page has one hidden field for all attached fields, so it keeps the focus until the last of
  // them goes.
  if (!fields().empty()) return;
  value_.clear();
  island_text_focus(0);
}

void WebTextInput::SetFieldText(FieldId field, std::string_view text) {
  BasicTextInput::SetFieldText(field, text);
  if (!Find(field)) return;
  value_ = text;
  island_text_set(value_.c_str());
}

void WebTextInput::SetFieldCaret(FieldId field, int caretPosition) {
  BasicTextInput::SetFieldCaret(field, caretPosition);
  if (Find(field)) island_text_caret(caretPosition);
}

void WebTextInput::Poll(std::vector<WindowEvent>& out) {
  int needed = island_text_take(buffer_.data(), static_cast<int>(buffer_.size()));
  // If 300 bytes are needed, the first call has taken nothing; the buffer grows from 256 to 300
  // and the second call empties the queue.
  if (needed > static_cast<int>(buffer_.size())) {
    buffer_.resize(static_cast<size_t>(needed));
    needed = island_text_take(buffer_.data(), static_cast<int>(buffer_.size()));
  }
  if (needed <= 0) return;
  // The count includes the closing zero, which is not part of the last entry.
  std::string_view queue(buffer_.data(), static_cast<size_t>(needed - 1));
  while (!queue.empty()) {
    const size_t end = queue.find('\x1e');
    const std::string_view entry = queue.substr(0, end);
    queue = end == std::string_view::npos ? std::string_view() : queue.substr(end + 1);
    if (entry.empty()) continue;
    const std::string_view rest = entry.substr(1);
    if (entry[0] == 'v') {
      // Append needs the text from before this change, so value_ is replaced only afterwards;
      // several changes in one frame are then compared one after the other.
      TextEditEvents::Append(value_, rest, out);
      value_ = rest;
    } else if (rest == "Enter") {
      TextEditEvents::AppendKey(KeyCode::Return, out);
    } else if (rest == "Backspace") {
      TextEditEvents::AppendKey(KeyCode::Backspace, out);
    }
  }
}

}  // namespace engine
