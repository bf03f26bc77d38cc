/*
 * Edits one line of UTF-8 text and shows it through a Text, a caret and a placeholder. Caret
 * positions count rendered characters, string positions count bytes, and starts_ maps one to the
 * other, so a change of text_ must be followed by Reindex and then SyncPositions. Being selected
 * gives the field focus; while focused, OnUpdate replays typed text and edit keys in order and the
 * pointer handlers move the caret. Layout then measures the text, scrolls it and places the caret.
 * The platform's field, when attached, is sent a copy of text_.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Scene.h"
#include "engine/platform/TextEntry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace engine {

namespace {

// Decodes the code point at `i` of UTF-8 `s` and its byte length; a stray byte counts as one
// character of its own, so broken text still edits byte by byte instead of stalling.
uint32_t DecodeAt(std::string_view s, size_t i, int& length) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length; a continuation byte or an invalid lead gives 0 and
  // is taken alone below, as is a sequence cut off by the end of the text.
  int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
    length = 1;
    return b;
  }
  // The shift keeps the lead byte's payload bits. Example: C3 A9 has n = 2, so C3 & 1F = 3, and (3
  // << 6) | 29 = E9.
  uint32_t cp = n == 1 ? b : b & (0x7F >> n);
  for (int k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      length = 1;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  length = n;
  return cp;
}

// Marks that draw on the character before them: one rendered character with it.
bool IsCombining(uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F);
}

// A single line: no control characters, no line breaks.
std::string Clean(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so multi-byte characters survive. Removed characters leave no space
    // behind: "a", line break, "b" becomes "ab".
    if (b >= 0x20 && b != 0x7F) out.push_back(c);
  }
  return out;
}

// Byte starts of the rendered characters of `s`, then its length.
void IndexCharacters(std::string_view s, std::vector<int>& starts) {
  starts.clear();
  for (size_t i = 0; i < s.size();) {
    int length = 1;
    const uint32_t cp = DecodeAt(s, i, length);
    // A mark joins the character before it; one at the very start has nothing to join and gets its
    // own entry. "e", U+0301, "x" take 4 bytes and give 0, 3, 4.
    if (!(IsCombining(cp) && !starts.empty())) starts.push_back(static_cast<int>(i));
    i += static_cast<size_t>(length);
  }
  // The closing entry means the list is never empty and holds one more entry than there are
  // characters.
  starts.push_back(static_cast<int>(s.size()));
}

// `s` cut after `limit` rendered characters (no cut when limit <= 0).
std::string Limit(std::string s, int limit) {
  if (limit <= 0) return s;
  std::vector<int> starts;
  IndexCharacters(s, starts);
  // starts[limit] is the first byte past the kept characters, so the cut neither splits a
  // character nor parts it from its marks.
  if (static_cast<int>(starts.size()) - 1 > limit) s.resize(static_cast<size_t>(starts[limit]));
  return s;
}

}  // namespace

void InputField::Describe(FieldVisitor& v) {
  v.Field("textComponent", textComponent);
  v.Field("placeholder", placeholder);
  v.Field("caret", caret);
  v.Field("text", text_);
  v.Field("interactable", interactable);
  v.Field("readOnly", readOnly);
  v.Field("characterLimit", characterLimit);
  v.Field("caretBlinkRate", caretBlinkRate);
  v.Field("caretWidth", caretWidth);
  v.Field("caretColor", caretColor);
  v.Field("selectionColor", selectionColor);
  v.Field("resetOnDeActivation", resetOnDeActivation);
  v.Field("onFocusSelectAll", onFocusSelectAll);
  v.Field("shouldHideSoftKeyboard", shouldHideSoftKeyboard);
  v.Field("shouldHideMobileInput", shouldHideMobileInput);
}

void InputField::OnCreate() {
  // The text may come straight from the described fields, so it is brought under the same rules as
  // typed text before it is indexed.
  text_ = Limit(Clean(text_), characterLimit);
  Reindex();
}

void InputField::OnDisable() {
  // A field switched off mid-edit must not keep the platform's keyboard up.
  if (focused_) DeactivateInputField();
}

void InputField::OnDestroy() {
  // Catches a field that outlived its edit: DeactivateInputField leaves it attached if
  // shouldHideSoftKeyboard was switched on meanwhile.
  if (platformField_) {
    platformInput().DestroyField(platformField_);
    platformField_ = 0;
  }
}

TextInput& InputField::platformInput() const { return scene().Service<TextEntry>().textInput(); }

void InputField::Reindex() {
  IndexCharacters(text_, starts_);
  // The widths are only marked here and measured in the next Layout, so several edits in a frame
  // cost one measurement.
  widthsStale_ = true;
}

int InputField::StringIndexOf(int caretIndex) const {
  return starts_[static_cast<size_t>(std::clamp(caretIndex, 0, renderedLength()))];
}

int InputField::CaretIndexOf(int stringIndex) const {
  // Finds the last start at or before the byte, so a byte inside a character goes to that
  // character's front. With starts 0, 3, 4, byte 1 gives 0 and byte 3 gives 1.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), stringIndex);
  return std::clamp(static_cast<int>(it - starts_.begin()) - 1, 0, renderedLength());
}

// The caret positions are the master values and the string positions are derived from them. It
// relies on starts_ matching text_, so it comes after Reindex.
void InputField::SyncPositions() {
  caretPosition_ = std::clamp(caretPosition_, 0, renderedLength());
  caretSelectPosition_ = std::clamp(caretSelectPosition_, 0, renderedLength());
  stringPosition_ = StringIndexOf(caretPosition_);
  stringSelectPosition_ = StringIndexOf(caretSelectPosition_);
}

void InputField::SetCaretPosition(int position) {
  // Moving both ends together drops any selection; out-of-range values are clamped by
  // SyncPositions.
  caretPosition_ = caretSelectPosition_ = position;
  SyncPositions();
  RestartBlink();
}

// Moves only the far end; caretPosition_ stays behind as the selection's anchor.
void InputField::SetCaretSelectPosition(int position) {
  caretSelectPosition_ = position;
  SyncPositions();
  RestartBlink();
}

void InputField::SetStringPosition(int position) {
  caretPosition_ = CaretIndexOf(position);
  SyncPositions();
  RestartBlink();
}

void InputField::SelectAll() {
  caretPosition_ = 0;
  caretSelectPosition_ = renderedLength();
  SyncPositions();
}

std::string InputField::selectedText() const {
  // The far end may lie before the anchor, so the two are ordered first.
  const int a = std::min(stringPosition_, stringSelectPosition_);
  const int b = std::max(stringPosition_, stringSelectPosition_);
  return text_.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_ = Limit(Clean(text), characterLimit);
  Reindex();
  SyncPositions();
}

void InputField::SetText(std::string_view text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  // Compared after cleaning and limiting, so input that differs only in removed characters
  // notifies nobody.
  if (text_ == before) return;
  // Sent before the event, because a handler may call SetText again and that newer text must be
  // the last one sent.
  if (platformField_) platformInput().SetFieldText(platformField_, text_);
  onValueChanged.Invoke(text_);
}

// Expects text_ and the caret positions to be edited already, then brings the index, the string
// positions, the platform field and the listeners up to date in that order.
void InputField::ChangedByUser() {
  Reindex();
  SyncPositions();
  RestartBlink();
  if (platformField_) platformInput().SetFieldText(platformField_, text_);
  onValueChanged.Invoke(text_);
}

// Leaves starts_ describing the old text, so callers must Reindex before converting another
// position.
void InputField::DeleteRange(int fromCaret, int toCaret) {
  const int a = StringIndexOf(std::min(fromCaret, toCaret));
  const int b = StringIndexOf(std::max(fromCaret, toCaret));
  text_.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  caretPosition_ = caretSelectPosition_ = std::min(fromCaret, toCaret);
}

void InputField::Insert(std::string_view typed) {
  std::string clean = Clean(typed);
  if (clean.empty() || readOnly) return;
  if (hasSelection()) DeleteRange(caretPosition_, caretSelectPosition_);
  // DeleteRange may have changed the text, and both the byte offset and the room left are read
  // from the index.
  Reindex();
  const int at = StringIndexOf(caretPosition_);
  if (characterLimit > 0) {
    std::vector<int> starts;
    IndexCharacters(clean, starts);
    // Counted after the selection is gone: a full field with a limit of 10 and 3 characters
    // selected has room for 3.
    const int room = characterLimit - renderedLength();
    if (room <= 0) return;
    if (static_cast<int>(starts.size()) - 1 > room) clean.resize(static_cast<size_t>(starts[room]));
  }
  text_.insert(static_cast<size_t>(at), clean);
  Reindex();
  // Found through the byte offset because inserted text may add no rendered character: a combining
  // mark typed after "e" joins it, and the caret stays at 1.
  caretPosition_ = caretSelectPosition_ = CaretIndexOf(at + static_cast<int>(clean.size()));
  lastKeyBackspace_ = false;
  ChangedByUser();
}

void InputField::ApplyTyped(std::string_view typed) {
  if (!typed.empty()) Insert(typed);
}

void InputField::ApplyKey(int key) {
  using namespace KeyCode;
  const int lo = std::min(caretPosition_, caretSelectPosition_);
  const int hi = std::max(caretPosition_, caretSelectPosition_);
  switch (key) {
    case Backspace:
    case Delete: {
      if (readOnly) return;
      if (lo != hi) {
        DeleteRange(lo, hi);
      } else if (key == Backspace && lo > 0) {
        DeleteRange(lo - 1, lo);
      } else if (key == Delete && lo < renderedLength()) {
        DeleteRange(lo, lo + 1);
      } else {
        return;
      }
      // Set for Delete as well as Backspace; the next Layout reads it to pull scrolled text back
      // into the field.
      lastKeyBackspace_ = true;
      ChangedByUser();
      return;
    }
    case LeftArrow:
      // With a selection, an arrow goes to its edge instead of stepping: from 2 to 5, left gives 2
      // and right gives 5. A step past either end is clamped.
      SetCaretPosition(lo != hi ? lo : lo - 1);
      return;
    case RightArrow:
      SetCaretPosition(lo != hi ? hi : hi + 1);
      return;
    case Home:
      SetCaretPosition(0);
      return;
    case End:
      SetCaretPosition(renderedLength());
      return;
    case Return:
    case KeypadEnter: {
      // A copy, so a handler that changes the text does not alter the string it was passed.
      const std::string submitted = text_;
      onSubmit.Invoke(submitted);
      DeactivateInputField();
      return;
    }
    default:
      return;
  }
}

void InputField::OnUpdate() {
  if (!focused_) return;
  const InputState& input = scene().input();
  const std::string& typed = input.typedText();
  size_t done = 0;
  for (const InputState::EditKey& k : input.editKeys()) {
    if (!focused_) return;  // a submit ended the edit: the rest is not for this field
    // textAt is how much text was typed before this key. For "abc" with a Backspace at 2, "ab"
    // goes in, "b" is erased and "c" follows, leaving "ac".
    const size_t upTo = std::min(k.textAt, typed.size());
    if (upTo > done) ApplyTyped(std::string_view(typed).substr(done, upTo - done));
    // Never moves back, so a key with a smaller textAt cannot make text go in twice.
    done = std::max(done, upTo);
    ApplyKey(k.key);
  }
  if (focused_ && done < typed.size()) ApplyTyped(std::string_view(typed).substr(done));
}

void InputField::Select() {
  if (auto* events = scene().FindService<EventSystem>()) {
    // Goes through the event system so that the previously selected object hears OnDeselect;
    // activation then comes back through OnSelect.
    events->SetSelectedGameObject(&gameObject());
  } else {
    OnSelect(nullptr);
  }
}

void InputField::OnSelect(const PointerEventData*) {
  onSelect.Invoke(text_);
  ActivateInputField();
}

void InputField::OnDeselect(const PointerEventData*) { DeactivateInputField(); }

void InputField::ActivateInputField() {
  // The focused_ test makes repeated calls harmless: no second platform field and no caret jump.
  if (focused_ || !interactable || !isLive()) return;
  focused_ = true;
  if (onFocusSelectAll) {
    SelectAll();
  } else {
    SetCaretPosition(renderedLength());
  }
  RestartBlink();
  if (!shouldHideSoftKeyboard && !platformField_) {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    const UiRect r = rt ? rt->screenRect().Normalized() : UiRect{};
    // The screen rect is passed once, when the field is attached; a field without a RectTransform
    // passes an empty one.
    platformField_ =
        platformInput().AttachField(gameObject().name(), glm::vec4(r.x, r.y, r.width, r.height));
    platformInput().SetFieldText(platformField_, text_);
  }
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a call made again from the handlers below returns at once.
  focused_ = false;
  if (platformField_ && !shouldHideSoftKeyboard) {
    platformInput().DestroyField(platformField_);
    platformField_ = 0;
  }
  if (resetOnDeActivation) {
    caretPosition_ = caretSelectPosition_ = 0;
    SyncPositions();
  }
  const std::string ended = text_;
  // Comes last, so the handler finds the edit fully closed and may start a new one.
  onEndEdit.Invoke(ended);
}

void InputField::RestartBlink() { blinkStart_ = scene().time().time; }

bool InputField::caretVisible() const {
  if (!focused_) return false;
  if (caretBlinkRate <= 0) return true;
  const double period = 1.0 / caretBlinkRate;
  // Time since the last restart, wrapped to one period, with the caret shown in the first half. At
  // a rate of 2 the period is 0.5 s and the caret shows for 0.25 s; each restart begins with it
  // visible.
  const double t = std::fmod(scene().time().time - blinkStart_, period);
  return t < period * 0.5;
}

// The text's parent acts as the viewport: Layout scrolls the text against this rect.
RectTransform* InputField::TextArea() const {
  Text* t = textComponent.get();
  if (!t) return nullptr;
  Transform* parent = t->transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

float InputField::CharacterX(int caretIndex) const {
  // Nothing has been measured before the first Layout that finds both a text and its area.
  if (widths_.empty()) return 0.0f;
  return widths_[static_cast<size_t>(std::clamp(caretIndex, 0, renderedLength()))];
}

int InputField::CaretIndexAt(glm::vec2 screen) const {
  RectTransform* area = TextArea();
  Text* t = textComponent.get();
  if (!area || !t || widths_.empty()) return renderedLength();
  RectTransform* textRect = t->gameObject().GetComponent<RectTransform>();
  if (!textRect) return renderedLength();
  const UiRect r = textRect->screenRect().Normalized();
  const float unitsWide = textRect->rect().width;
  if (unitsWide <= 0 || r.width <= 0) return renderedLength();
  // Converts screen pixels to the text's own units: 50 pixels into a rect 200 pixels and 100 units
  // wide is 25. The text rect is itself shifted by the scroll, so no scroll term is needed.
  const float x = (screen.x - r.x) * unitsWide / r.width;
  const float align = t->alignment == HorizontalAlignment::Left     ? 0.0f
                      : t->alignment == HorizontalAlignment::Center ? 0.5f
                                                                    : 1.0f;
  const float local = x - (unitsWide - widths_.back()) * align;
  int best = 0;
  for (int i = 1; i <= renderedLength(); ++i) {
    // The nearest character edge wins, and a tie keeps the earlier one: with edges 0, 10, 20, both
    // 14 and 15 give 1.
    if (std::abs(CharacterX(i) - local) < std::abs(CharacterX(best) - local)) best = i;
  }
  return best;
}

void InputField::OnPointerDown(const PointerEventData& data) {
  if (!focused_) return;
  // Text typed earlier in the frame may not be measured yet, and CaretIndexAt reads the widths.
  Layout();
  const double now = scene().time().time;
  const int at = CaretIndexAt(data.position);
  if (doubleClickDelay_ > 0 && now - lastDownTime_ <= doubleClickDelay_) {
    // A second tap: the word under it.
    int a = at, b = at;
    // Only a space ends a word, so punctuation belongs to it. In "one two" a double tap at 5 grows
    // to 4 and 7, selecting "two".
    auto isWordChar = [&](int i) {
      const char c = text_[static_cast<size_t>(StringIndexOf(i))];
      return c != ' ';
    };
    while (a > 0 && isWordChar(a - 1)) --a;
    while (b < renderedLength() && isWordChar(b)) ++b;
    caretPosition_ = a;
    caretSelectPosition_ = b;
    SyncPositions();
    RestartBlink();
    // Puts the last tap far in the past, so a third tap places the caret instead of counting as
    // another double tap.
    lastDownTime_ = -1e9;
    return;
  }
  lastDownTime_ = now;
  SetCaretPosition(at);
}

void InputField::OnPointerUp(const PointerEventData&) {}

void InputField::OnDrag(const PointerEventData& data) {
  if (!focused_) return;
  Layout();
  // The end set by the press stays as the anchor, so dragging extends the selection in either
  // direction.
  SetCaretSelectPosition(CaretIndexAt(data.position));
}

void InputField::OnLateUpdate() { Layout(); }

void InputField::Layout() {
  if (GameObject* p = placeholder.get()) {
    if (p->activeSelf() != text_.empty()) p->SetActive(text_.empty());
  }
  Text* t = textComponent.get();
  RectTransform* area = TextArea();
  if (!t || !area) return;
  if (t->text() != text_) t->SetText(text_);
  const float size = t->fontSize;
  if (widthsStale_ || size != layoutSize_) {
    const TextMetrics& metrics = scene().Service<TextMetrics>();
    // Entry i is the width of all the text before character i, measured as one string, so the last
    // entry is the full width.
    widths_.resize(starts_.size());
    for (size_t i = 0; i < starts_.size(); ++i)
      widths_[i] = metrics.Width(std::string_view(text_).substr(0, size_t(starts_[i])), size);
    layoutSize_ = size;
    widthsStale_ = false;
  }
  const float view = area->rect().width;
  const float total = widths_.back();
  // Keep the moving end of the selection in view; after an erase, fill the field from the
  // right again rather than leave empty room behind a scrolled text.
  const float caretX = CharacterX(caretSelectPosition_);
  // Example: view 100, caret width 2, caret at 130 and no scroll. 130 is beyond 98, so the scroll
  // becomes 130 - 100 + 2 = 32.
  if (caretX - scroll_ > view - caretWidth) scroll_ = caretX - view + caretWidth;
  if (caretX < scroll_) scroll_ = caretX;
  // Continuing with a scroll of 32, an erase that leaves a text of 120 lowers it to 120 + 2 - 100
  // = 22; a text that fits goes back to 0.
  if (lastKeyBackspace_) scroll_ = std::min(scroll_, std::max(0.0f, total + caretWidth - view));
  scroll_ = std::max(0.0f, scroll_);
  lastKeyBackspace_ = false;

  if (RectTransform* rt = t->gameObject().GetComponent<RectTransform>()) {
    // Pinned to the area's left edge and stretched over its height, so a negative x is all that
    // scrolling takes. The width is at least the view, which leaves short text room to align.
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {0.0f, 1.0f};
    rt->pivot = {0.0f, 0.5f};
    rt->anchoredPosition = {-scroll_, 0.0f};
    rt->sizeDelta = {std::max(view, total + caretWidth), 0.0f};
  }
  InputFieldCaret* c = caret.get();
  if (!c) return;
  const float textWidth = std::max(view, total + caretWidth);
  const float align = t->alignment == HorizontalAlignment::Left     ? 0.0f
                      : t->alignment == HorizontalAlignment::Center ? 0.5f
                                                                    : 1.0f;
  // Mirrors the text's alignment in the caret's coordinates: view 100, text 40 and caret 2,
  // centred, start at (100 - 2 - 40) * 0.5 = 29. Text that overfills the view has no slack,
  // leaving just the scroll.
  const float x0 = -scroll_ + (textWidth - caretWidth - total) * align;
  const float height = std::min(area->rect().height, size * 1.25f);
  const float y = (area->rect().height - height) * 0.5f;
  c->color = caretColor;
  c->selectionColor = selectionColor;
  // Caret and selection are never shown together: a selection hides the caret whatever its blink
  // state.
  c->showCaret = caretVisible() && !hasSelection();
  c->caretRect = {x0 + caretX, y, caretWidth, height};
  c->showSelection = focused_ && hasSelection();
  const float a = CharacterX(std::min(caretPosition_, caretSelectPosition_));
  const float b = CharacterX(std::max(caretPosition_, caretSelectPosition_));
  c->selectionRect = {x0 + a, y, b - a, height};
}

}  // namespace engine
