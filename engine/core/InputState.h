#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// One pointer event as the platform reports it: screen pixels, origin bottom-left, y up.
struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  glm::vec2 position{0.0f};
  int pointerId = 0;  ///< Mouse 0, touch fingers 1 and up.
};

/// Device input for the current frame. The platform fills it before each frame; the engine
/// clears the per-frame parts after the frame.
class InputState {
 public:
  /// Pointer events that arrived since the previous frame, in order.
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  void PushPointer(const PointerEvent& e) {
    pointerEvents_.push_back(e);
    pointerPosition_ = e.position;
    if (e.type == PointerEvent::Type::Down) pointerDown_ = true;
    if (e.type == PointerEvent::Type::Up) pointerDown_ = false;
  }

  /// Keys (key codes: lower-case ASCII for letters and digits) that went down this frame.
  bool GetKeyDown(int key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
  }
  void PushKeyDown(int key) { keysDown_.push_back(key); }

  /// Last known pointer position and whether its button or finger is down.
  glm::vec2 pointerPosition() const { return pointerPosition_; }
  bool pointerDown() const { return pointerDown_; }

  /// Screen size in pixels.
  glm::ivec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }
  /// Screen density in dots per inch, or 0 when the platform does not know it.
  float screenDpi() const { return screenDpi_; }
  void SetScreenDpi(float dpi) { screenDpi_ = dpi; }

  /// The system's language as an ISO 639-1 code ("en", "fr"), from the locale.
  const std::string& systemLanguage() const { return language_; }
  void SetSystemLanguage(std::string language) { language_ = std::move(language); }

  /// Drops this frame's events and key presses (capacity is kept: no per-frame allocation).
  void EndFrame() {
    pointerEvents_.clear();
    keysDown_.clear();
  }

 private:
  std::vector<PointerEvent> pointerEvents_;
  std::vector<int> keysDown_;
  glm::vec2 pointerPosition_{0.0f};
  bool pointerDown_ = false;
  glm::ivec2 screenSize_{1080, 1920};
  float screenDpi_ = 0.0f;
  std::string language_ = "en";
};

}  // namespace engine
