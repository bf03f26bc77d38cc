#pragma once

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace island {

/// The bot's one finger on the touch screen: presses, drags and releases pushed into the
/// scene's input before a frame, exactly as the platform delivers a real finger's events.
/// At most one event is pushed per frame, so every press, drag and release gets a frame of
/// its own, as it would under a real finger.
class BotFinger {
 public:
  /// Pointer id of the bot's finger (touch fingers count from 1).
  static constexpr int kPointerId = 1;

  explicit BotFinger(engine::Scene& scene);

  /// Call once before each frame: sends the release of a tap pressed the frame before.
  /// Returns true when it pushed an event, so the caller leaves the finger alone this frame.
  bool Pump();
  /// Puts the finger down at `screen` (pixels, origin bottom-left). Ignored while down.
  void Press(glm::vec2 screen);
  /// Moves the finger (only while down, and only when the point changed).
  void DragTo(glm::vec2 screen);
  /// Lifts the finger where it is. Ignored while up.
  void Release();
  /// Presses at `screen` now and lifts the finger there on the next Pump. Ignored while down.
  void Tap(glm::vec2 screen);

  /// Whether the finger is on the screen.
  bool down() const { return down_; }
  /// Whether a tap's release is still to come.
  bool tapping() const { return tapPending_; }
  /// Where the finger went down last, pixels.
  glm::vec2 pressPosition() const { return pressPosition_; }
  /// Where the finger is (or was last), pixels.
  glm::vec2 position() const { return position_; }
  /// Presses pushed so far (taps included).
  long presses() const { return presses_; }

 private:
  void Push(int type, glm::vec2 screen);

  engine::Scene& scene_;
  bool down_ = false;
  bool tapPending_ = false;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 position_{0.0f};
  long presses_ = 0;
};

}  // namespace island
