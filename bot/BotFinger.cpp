/*
 * Pushes pointer events into the scene's input, where the down flag makes Down and Up alternate
 * and a tap spans two calls: Tap presses, the next Pump releases.
 */
#include "bot/BotFinger.h"

#include "engine/core/Scene.h"

namespace island {

BotFinger::BotFinger(engine::Scene& scene) : scene_(scene) {}

void BotFinger::Push(int type, glm::vec2 screen) {
  engine::PointerEvent e;
  e.type = static_cast<engine::PointerEvent::Type>(type);
  e.position = screen;
  e.pointerId = kPointerId;
  scene_.input().PushPointer(e);
  position_ = screen;
}

bool BotFinger::Pump() {
  if (!tapPending_) return false;
  tapPending_ = false;
  Release();
  return true;
}

void BotFinger::Press(glm::vec2 screen) {
  if (down_) return;
  Push(static_cast<int>(engine::PointerEvent::Type::Down), screen);
  down_ = true;
  pressPosition_ = screen;
  ++presses_;
}

void BotFinger::DragTo(glm::vec2 screen) {
  // A finger held still pushes no Move.
  if (!down_ || screen == position_) return;
  Push(static_cast<int>(engine::PointerEvent::Type::Move), screen);
}

void BotFinger::Release() {
  if (!down_) return;
  // The Up reuses the last pushed point, so lifting never moves the finger.
  Push(static_cast<int>(engine::PointerEvent::Type::Up), position_);
  down_ = false;
}

void BotFinger::Tap(glm::vec2 screen) {
  if (down_) return;
  Press(screen);
  tapPending_ = true;
}

}  // namespace island
