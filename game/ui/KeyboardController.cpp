/*
 * Runs an on-screen keyboard: lays out letter keys, collects the typed text, and slides the whole
 * panel in and out. OnStart records the scene's own sizes and position, then a coroutine clones
 * one key per letter at the end of that frame; until built_ is set, key fitting does nothing. Taps
 * reach the DidTap methods, which edit currentText and fire its events, and hardware key presses
 * are turned into submits of the same buttons, so both kinds of input share one path. Each update
 * handles the presses, refits the panel if its parent changed size, then advances the slide.
 */
#include "game/ui/KeyboardController.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/AsciiCase.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"

namespace island {

namespace {

// Works byte by byte. The casts to unsigned char matter because toupper and tolower are undefined
// for negative values, which a plain char can hold.
std::string Cased(std::string s, bool upper) {
  for (char& c : s)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  return s;
}

engine::Label* LabelOn(engine::GameObject& object) {
  return object.GetComponentInChildren<engine::Label>(true);
}

// Eases a 0..1 progress with no speed at either end: 0.25 gives about 0.16, 0.5 gives 0.5.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void KeyboardController::Describe(engine::FieldVisitor& v) {
  v.Field("keyboardButton", keyboardButton);
  v.Field("keyboardRows", keyboardRows);
  v.Field("infosText", infosText);
  v.Field("floattingLetter", floattingLetter);
  v.Field("includeDigits", includeDigits);
  v.Field("enterButton", enterButton);
  v.Field("spaceButton", spaceButton);
  v.Field("backspaceButton", backspaceButton);
  v.Field("view", view);
  v.Field("maxWidth", maxWidth);
  v.Field("maxScreenShare", maxScreenShare);
}

// The table is built once and shared by all keyboards. ShowInfosText passes "HideInfosText" to
// Invoke by name, so that string and this entry must change together.
const engine::InvokeTable& KeyboardController::Invocables() const {
  static const engine::InvokeTable table = engine::InvokeTable::Of<KeyboardController>({
      {"HideInfosText", &KeyboardController::HideInfosText},
      {"DidTapShiftButton", &KeyboardController::DidTapShiftButton},
      {"DidTapEraseButton", &KeyboardController::DidTapEraseButton},
      {"DidTapSpaceButton", &KeyboardController::DidTapSpaceButton},
      {"DidTapEnterButton", &KeyboardController::DidTapEnterButton},
  });
  return table;
}

void KeyboardController::OnStart() {
  // Read before the first PlaceSlide, which overwrites anchoredPosition.y. Taken later, shownY_
  // could already include the hidden offset, and the keyboard would come to rest too low.
  if (auto* rt = gameObject().GetComponent<engine::RectTransform>()) {
    shownY_ = rt->anchoredPosition.y;
    designHeight_ = rt->sizeDelta.y;
  }
  // The bottom row's keys are drawn for a keyboard as wide as the canvas's reference.
  engine::GameObject* space = spaceButton.get();
  engine::Transform* specials = space ? space->transform().parent() : nullptr;
  // The drawn widths are kept because FitKeys scales from them each time. Scaling the current
  // widths instead would compound with every resize.
  if (specials) {
    for (engine::Transform* child : specials->children()) {
      if (auto* rt = child->gameObject().GetComponent<engine::RectTransform>())
        specialWidths_.emplace_back(engine::Ref<engine::RectTransform>(rt), rt->sizeDelta.x);
    }
  }
  FitToParent();
  // A keyboard that starts in any state but Shown starts fully down; one that starts as Showing
  // then slides up from there.
  slide_ = keyboardState == KeyboardState::Shown ? 1.0f : 0.0f;
  PlaceSlide();
  StartCoroutine(WaitUntilEndOfFrame());
}

engine::Routine KeyboardController::WaitUntilEndOfFrame() {
  co_await engine::EndOfFrame{};
  if (built_) co_return;
  InitKeyboardLetters();
  CreateKeyboardButtons();
  // Has to be set before FitKeys, which returns at once while it is false. That call also gives
  // the bottom row its first fitted widths.
  built_ = true;
  FitKeys();
}

// One string per row, top to bottom, with the digits first when they are included. The row code
// relies on this order to pair strings with keyboardRows.
void KeyboardController::InitKeyboardLetters() {
  keyboardLetters.clear();
  if (includeDigits) keyboardLetters.emplace_back("0123456789");
  if (scene().input().systemLanguage() == "fr") {
    keyboardLetters.insert(keyboardLetters.end(), {"azertyuiop", "qsdfghjklm", "wxcvbn"});
  } else {
    keyboardLetters.insert(keyboardLetters.end(), {"qwertyuiop", "asdfghjkl", "zxcvbnm"});
  }
}

// Finds the widest key that still fits in every row, so all letter keys can share one size. A row
// 1000 wide with padding 20 and ten letters at spacing 12 allows (1000 - 40 - 108) / 10 = 85.2;
// the row that allows least decides. `fits` turns false when there are more rows than letter
// strings, and the width is then not to be used.
float KeyboardController::DetermineSmallestButtonWidth(float xSpacing, bool& fits) {
  fits = true;
  float width = std::numeric_limits<float>::max();
  for (size_t r = 0; r < keyboardRows.size(); ++r) {
    engine::RectTransform* row = keyboardRows[r].get();
    // The first row is reserved for digits. Without them it is switched off, and every later row
    // takes the string one place earlier: row 1 gets entry 0.
    if (r == 0 && !includeDigits) {
      if (row) row->gameObject().SetActive(false);
      continue;
    }
    const size_t entry = includeDigits ? r : r - 1;
    if (entry >= keyboardLetters.size()) {
      // More rows than strings: the layout in the scene does not match the letters.
      fits = false;
      return width;
    }
    if (!row) continue;
    const float n = static_cast<float>(keyboardLetters[entry].size());
    if (n <= 0) continue;
    const auto* layout = row->gameObject().GetComponent<engine::HorizontalLayoutGroup>();
    const int padding = layout ? layout->paddingLeft : 0;
    const float w = row->rect().width;
    width = std::min(width, (w - static_cast<float>(2 * padding) - (n - 1) * xSpacing) / n);
  }
  return width;
}

void KeyboardController::CreateKeyboardButtons() {
  keyboardButtonsText.clear();
  bool fits = true;
  // Comes before the loop below for more than the width: it also switches off an unused digit row,
  // which the loop then skips without using up a letter string.
  const float width = DetermineSmallestButtonWidth(12.0f, fits);
  engine::GameObject* key = keyboardButton.get();
  if (!fits || !key) return;
  size_t next = 0;
  for (const auto& rowRef : keyboardRows) {
    engine::RectTransform* row = rowRef.get();
    if (!row || !row->gameObject().activeSelf()) continue;
    if (next >= keyboardLetters.size()) break;
    const std::string& letters = keyboardLetters[next++];
    for (char letter : letters) {
      engine::GameObject* copy = scene().Clone(*key, &row->transform());
      copy->SetName(std::string("Key_") + letter);
      if (auto* rt = copy->GetComponent<engine::RectTransform>()) rt->SetWidth(width);
      engine::Label* label = LabelOn(*copy);
      if (!label) continue;
      label->SetText(Cased(std::string(1, letter), isUpperCase));
      keyboardButtonsText.emplace_back(label);
      if (auto* button = copy->GetComponent<engine::Button>()) {
        // The listener holds Refs rather than raw pointers, and looks both up at the moment of the
        // click.
        engine::Ref<engine::Label> ref(label);
        engine::Ref<KeyboardController> self(this);
        button->AddListener([self, ref] {
          if (KeyboardController* k = self.get()) k->DidTapKeyboardButton(ref.get());
        });
      }
    }
  }
}

// Replaces the text without firing OnTextChanged, unlike AppendText.
void KeyboardController::SetText(const std::string& text) { currentText = text; }

void KeyboardController::AppendText(const std::string& text) {
  currentText += text;
  OnTextChanged.Invoke(currentText);
}

// `kind` travels in the event's amount: 0 for a letter, digit or space, 1 for erase, 2 for enter.
void KeyboardController::TellKey(int kind) {
  GameEvent key{GameEvent::Type::KeyTyped};
  key.amount = kind;
  GameEvents::Tell(scene(), key);
}

void KeyboardController::DidTapKeyboardButton(engine::Label* label) {
  if (!label) return;
  TellKey(0);
  // The label's text is what gets typed, so the case follows Shift with no further check here.
  AppendText(label->text());
  // The preview shows over the key for a moment, as on a phone; a quicker next key moves it.
  if (previewHide_) StopCoroutine(previewHide_);
  engine::Ref<engine::Label> ref(label);
  StartCoroutine(ShowFloatingLetter(0.0f, ref, true));
  previewHide_ = StartCoroutine(ShowFloatingLetter(kPreviewSeconds, ref, false));
}

// The key labels themselves carry the current case; digits pass through unchanged.
void KeyboardController::DidTapShiftButton() {
  isUpperCase = !isUpperCase;
  for (const auto& ref : keyboardButtonsText) {
    if (engine::Label* label = ref.get()) label->SetText(Cased(label->text(), isUpperCase));
  }
}

void KeyboardController::DidTapEraseButton() {
  TellKey(1);
  if (!currentText.empty()) {
    // One character, not one byte: typed text may hold accented letters.
    size_t end = currentText.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(currentText[end]) & 0xC0) == 0x80) --end;
    // With "é" last, stored in UTF-8 as the bytes C3 A9, `end` steps back from A9 to C3 and both
    // bytes go.
    currentText.erase(end);
  }
  // Fires even when there was nothing to erase, so listeners may get the same empty text again.
  OnTextChanged.Invoke(currentText);
}

void KeyboardController::DidTapSpaceButton() {
  TellKey(0);
  AppendText(" ");
}

void KeyboardController::DidTapEnterButton() {
  TellKey(2);
  // Listeners get the text before it is cleared. The clearing itself does not fire OnTextChanged.
  OnEnter.Invoke(currentText);
  if (keyboardEnterAction == KeyboardEnterAction::Clear) currentText.clear();
}

// Requests are honoured at once only at rest. During a slide the request is remembered in
// shouldActionKeyboard and acted on when the slide ends, so a slide is never reversed halfway.
void KeyboardController::ShowKeyboard(bool show) {
  switch (keyboardState) {
    case KeyboardState::Hidden:
      if (show) {
        keyboardState = KeyboardState::Showing;
        if (engine::GameObject* v = view.get()) v->SetActive(true);
      }
      break;
    case KeyboardState::Showing:
      // The latest request wins: asking to show again cancels a hide that was waiting.
      shouldActionKeyboard = !show;
      break;
    case KeyboardState::Shown:
      if (!show) keyboardState = KeyboardState::Hiding;
      break;
    case KeyboardState::Hiding:
      shouldActionKeyboard = show;
      break;
  }
}

void KeyboardController::ShowInfosText(const std::string& text) {
  engine::Label* label = infosText.get();
  if (!label) return;
  label->SetText(text);
  // Only a real message sets the timer. HideInfosText comes back here with an empty text, and
  // would otherwise keep scheduling itself.
  if (!text.empty()) Invoke("HideInfosText", kInfosSeconds);
}

void KeyboardController::HideInfosText() { ShowInfosText(""); }

// Shows or hides the preview after `delay` seconds; with no delay it runs without waiting. The
// key's label may be gone by the time the wait ends, so it is looked up only afterwards.
engine::Routine KeyboardController::ShowFloatingLetter(float delay,
                                                       engine::Ref<engine::Label> label,
                                                       bool show) {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  engine::Transform* preview = floattingLetter.get();
  engine::Label* key = label.get();
  if (!preview || !key) co_return;
  preview->gameObject().SetActive(show);
  if (engine::Label* text = LabelOn(preview->gameObject())) text->SetText(key->text());
  // The label is taken to be a direct child of its key, so its parent gives the rectangle to place
  // the preview over.
  engine::Transform* keyObject = key->transform().parent();
  auto* keyRect =
      keyObject ? keyObject->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  auto* previewRect = preview->gameObject().GetComponent<engine::RectTransform>();
  if (!keyRect || !previewRect) co_return;
  const engine::UiRect r = keyRect->screenRect().Normalized();
  previewRect->SetPosition(keyRect->position() + glm::vec2(0.0f, 1.5f * r.height));
}

void KeyboardController::SimulateClick(engine::GameObject* object) {
  if (!object) return;
  // The submit event of a button; hover has no meaning on a touch screen, so nothing else.
  if (auto* button = object->GetComponent<engine::Button>()) button->Submit();
}

// Case is ignored, so a hardware key matches whether Shift has made the labels upper or lower
// case. A key name that no label shows does nothing.
void KeyboardController::SimulateButtonClick(const std::string& letter) {
  // Every matching key is clicked, not only the first; a click may rename labels (Shift),
  // so the list is walked by index.
  for (size_t i = 0; i < keyboardButtonsText.size(); ++i) {
    engine::Label* label = keyboardButtonsText[i].get();
    if (!label || !engine::EqualsIgnoringCase(label->text(), letter)) continue;
    if (auto* button = label->gameObject().GetComponentInParent<engine::Button>())
      SimulateClick(&button->gameObject());
  }
}

void KeyboardController::OnUpdate() {
  // In the order they were pressed, each press once: a fast typist puts several keys and an
  // Enter in one frame, and a word must not come out sorted or with a doubled letter lost.
  for (int key : scene().input().keyPresses()) {
    switch (key) {
      case engine::KeyCode::Backspace:
        SimulateClick(backspaceButton.get());
        break;
      case engine::KeyCode::Space:
        SimulateClick(spaceButton.get());
        break;
      case engine::KeyCode::Return:
      case engine::KeyCode::KeypadEnter:
        SimulateClick(enterButton.get());
        break;
      default:
        SimulateButtonClick(engine::KeyCode::Name(key));
        break;
    }
  }
  // Fitting goes before sliding, so the slide distance is worked out from this frame's size.
  FitToParent();
  Slide(scene().time().deltaTime);
}

void KeyboardController::FitToParent() {
  auto* rt = gameObject().GetComponent<engine::RectTransform>();
  engine::Transform* parent = transform().parent();
  if (!rt || !parent) return;
  const glm::vec2 size = engine::RectTransform::PlacementOf(parent->gameObject()).localSize();
  if (size != fittedParent_) {
    fittedParent_ = size;
    // Stretched across the parent, as the scene lays it out, unless that is wider than the
    // cap or taller than the share: then narrower, or scaled down as a whole about its pivot.
    float scale = 1.0f;
    // With a share of 0.4, a parent 1000 high and a keyboard drawn 500 high, the scale becomes 400
    // / 500 = 0.8. The test on size.y keeps the scale above zero, since the width below is divided
    // by it.
    if (maxScreenShare > 0.0f && designHeight_ > maxScreenShare * size.y && size.y > 0.0f)
      scale = maxScreenShare * size.y / designHeight_;
    const float stretch = (rt->anchorMax.x - rt->anchorMin.x) * size.x;
    float width = size.x / scale;
    if (maxWidth > 0.0f) width = std::min(width, maxWidth);
    // The width is in the keyboard's own units, before scaling: at scale 0.8 a parent 800 wide
    // needs 1000. sizeDelta holds only what is added to the anchors' span, so that span is taken
    // off; for anchors across the whole parent at scale 1, with no cap reached, it comes to 0.
    rt->sizeDelta.x = width - stretch;
    if (transform().localScale() != glm::vec3(scale, scale, 1.0f))
      transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    PlaceSlide();
  }
  // Called even when the parent kept its size; FitKeys makes its own check against the row width.
  FitKeys();
}

void KeyboardController::FitKeys() {
  if (!built_ || keyboardRows.empty()) return;
  const engine::RectTransform* first = nullptr;
  for (const auto& row : keyboardRows)
    if (row.get() && row->gameObject().activeSelf() && !first) first = row.get();
  if (!first) return;
  const float rowWidth = first->rect().width;
  // This runs every frame, so the work is skipped until the row width really changes.
  if (rowWidth == fittedRowWidth_) return;
  fittedRowWidth_ = rowWidth;
  bool fits = true;
  const float width = DetermineSmallestButtonWidth(12.0f, fits);
  if (!fits) return;
  for (const auto& row : keyboardRows) {
    if (!row.get()) continue;
    for (engine::Transform* key : row->transform().children()) {
      if (auto* keyRect = key->gameObject().GetComponent<engine::RectTransform>())
        keyRect->SetWidth(width);
    }
  }
  // The bottom row's keys widen with the rows, in the proportions the scene drew them in.
  const engine::Canvas* canvas = first->canvas();
  const float reference = canvas ? canvas->referenceResolution.x : rowWidth;
  // Never below 1, so a narrow keyboard keeps the drawn widths. With rows 1200 wide and a
  // reference of 1000, a key drawn 150 wide becomes 180.
  const float factor = reference > 0.0f ? std::max(1.0f, rowWidth / reference) : 1.0f;
  for (const auto& [ref, designWidth] : specialWidths_) {
    if (engine::RectTransform* rt = ref.get()) rt->SetWidth(designWidth * factor);
  }
}

void KeyboardController::Slide(float dt) {
  if (keyboardState == KeyboardState::Showing) {
    slide_ = std::min(1.0f, slide_ + dt / kSlideSeconds);
    PlaceSlide();
    if (slide_ >= 1.0f) {
      // The state must change before ShowKeyboard is called: still in Showing, the call would only
      // queue the hide again instead of starting it.
      keyboardState = KeyboardState::Shown;
      if (shouldActionKeyboard) {
        shouldActionKeyboard = false;
        ShowKeyboard(false);
      }
    }
  } else if (keyboardState == KeyboardState::Hiding) {
    slide_ = std::max(0.0f, slide_ - dt / kSlideSeconds);
    PlaceSlide();
    if (slide_ <= 0.0f) {
      keyboardState = KeyboardState::Hidden;
      if (engine::GameObject* v = view.get()) v->SetActive(false);
      if (shouldActionKeyboard) {
        shouldActionKeyboard = false;
        ShowKeyboard(true);
      }
    }
  }
}

void KeyboardController::PlaceSlide() {
  auto* rt = gameObject().GetComponent<engine::RectTransform>();
  if (!rt) return;
  // Hidden is one whole keyboard height below where the scene put it.
  const float height = rt->rect().height * transform().localScale().y;
  // At slide_ 0.5 a keyboard 400 high sits 200 below its shown place; at 1 it is exactly there.
  rt->anchoredPosition.y = shownY_ - height * (1.0f - Smooth(slide_));
  // Covers a keyboard that is hidden from the start, which never goes through the end of a hiding
  // slide, where the view is otherwise switched off.
  if (keyboardState == KeyboardState::Hidden) {
    if (engine::GameObject* v = view.get(); v && v->activeSelf()) v->SetActive(false);
  }
}

}  // namespace island
