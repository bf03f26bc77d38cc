#include "engine/platform/WindowInput.h"

#include <algorithm>

#include "engine/core/KeyCode.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

bool IsEditKey(int key) {
  using namespace KeyCode;
  return key == Backspace || key == Delete || key == Return || key == KeypadEnter ||
         key == LeftArrow || key == RightArrow || key == Home || key == End;
}

}  // namespace

WindowInput::WindowInput(Scene& scene) : scene_(&scene) {}

void WindowInput::SetScene(Scene& scene) {
  if (&scene == scene_) return;
  ReleaseAll();
  scene_ = &scene;
}

void WindowInput::Pointer(const WindowEvent& e) {
  PointerEvent p;
  p.position = e.position;
  p.type = e.type == WindowEventType::PointerDown ? PointerEvent::Type::Down
           : e.type == WindowEventType::PointerUp ? PointerEvent::Type::Up
                                                  : PointerEvent::Type::Move;
  if (!e.touch) {
    // A release or move without a press (the press happened outside the window) is not a
    // gesture the game has seen; a second press without a release is not either.
    if (p.type == PointerEvent::Type::Down) {
      if (mouseDown_) return;
      mouseDown_ = true;
    } else if (!mouseDown_) {
      return;
    } else if (p.type == PointerEvent::Type::Up) {
      mouseDown_ = false;
    }
    mousePosition_ = e.position;
    p.pointerId = 0;
    scene_->input().PushPointer(p);
    return;
  }
  // Fingers are numbered from 1 in the order they touch, a number free again once lifted.
  auto slot = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.pointer != 0 && f.id == e.pointerId; });
  if (p.type == PointerEvent::Type::Down) {
    if (slot != fingers_.end()) return;
    slot = std::find_if(fingers_.begin(), fingers_.end(),
                        [](const Finger& f) { return f.pointer == 0; });
    if (slot == fingers_.end()) return;  // more fingers than any game gesture needs
    slot->id = e.pointerId;
    slot->pointer = static_cast<int>(slot - fingers_.begin()) + 1;
  } else if (slot == fingers_.end()) {
    return;
  }
  slot->position = e.position;
  p.pointerId = slot->pointer;
  scene_->input().PushPointer(p);
  if (p.type == PointerEvent::Type::Up) slot->pointer = 0;
}

void WindowInput::ReleaseAll() {
  // A pointer still held when the window loses the focus may never report its release here;
  // ending the gesture now keeps the player from running on by itself.
  PointerEvent p;
  p.type = PointerEvent::Type::Up;
  if (mouseDown_) {
    p.position = mousePosition_;
    p.pointerId = 0;
    scene_->input().PushPointer(p);
    mouseDown_ = false;
  }
  for (Finger& f : fingers_) {
    if (f.pointer == 0) continue;
    p.position = f.position;
    p.pointerId = f.pointer;
    scene_->input().PushPointer(p);
    f.pointer = 0;
  }
}

void WindowInput::UpdateBackground() {
  // A desktop window without the focus counts as in the background too: the player is
  // elsewhere. Both signals come in pairs (minimised and unfocused), so the state, not each
  // event, decides.
  const bool background = minimised_ || !focused_;
  if (background == paused_) return;
  if (background) ReleaseAll();
  paused_ = background;
  // Behaviours save, listeners (haptics, the sound) fall silent and pick up where they were on
  // return; no game time passes until then.
  scene_->SendAppPause(background);
}

void WindowInput::Handle(std::span<const WindowEvent> events) {
  using T = WindowEventType;
  for (const WindowEvent& e : events) {
    const bool afterBackKey = lastWasBackKey_;
    lastWasBackKey_ =
        e.type == T::KeyDown && !e.repeat && (e.key == Key::Escape || e.key == Key::Back);
    switch (e.type) {
      case T::PointerDown:
      case T::PointerMove:
      case T::PointerUp:
        // Touches on a window in the background belong to nobody.
        if (!paused_) Pointer(e);
        break;
      case T::KeyDown:
        if (paused_) break;
        scene_->input().PushKeyDown(e.keycode, e.repeat);
        // A held editing key repeats in a text field, as it does everywhere else.
        if (IsEditKey(e.keycode)) scene_->input().PushEditKey(e.keycode);
        break;
      case T::TextInput:
        if (!paused_) scene_->input().PushTypedText(e.text);
        break;
      case T::KeyUp:
        scene_->input().PushKeyUp(e.keycode);
        break;
      case T::FocusGained:
        focused_ = true;
        scene_->SendAppFocus(true);
        UpdateBackground();
        break;
      case T::FocusLost:
        focused_ = false;
        scene_->input().ReleaseKeys();
        scene_->SendAppFocus(false);
        UpdateBackground();
        break;
      case T::EnteringBackground:
      case T::Minimised:
        minimised_ = true;
        UpdateBackground();
        break;
      case T::Restored:
        minimised_ = false;
        UpdateBackground();
        break;
      case T::LowMemory:
        scene_->SendLowMemory();
        break;
      case T::Resized:
        // A resized or rotated window is laid out at its new size at once, so the touches that
        // follow in this batch (already in the new size's pixels) meet the layout they were
        // aimed at; the loop also reads the drawable every frame, for drivers that send none.
        if (e.size.x > 0 && e.size.y > 0) scene_->input().SetScreenSize(e.size);
        break;
      case T::Quit:
        quitByKey_ = afterBackKey && (!quit_ || quitByKey_);
        quit_ = true;
        break;
    }
  }
}

}  // namespace engine
