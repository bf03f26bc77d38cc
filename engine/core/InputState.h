#pragma once

#include <algorithm>
#include <string>
#include <string_view>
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

/// Key codes of keys that are not letters or digits, as the platform reports them (the same
/// values as SDL's key codes, so the window passes them through unchanged).
namespace keys {
inline constexpr int kSpace = ' ';
inline constexpr int kRight = 0x4000004F;
inline constexpr int kLeft = 0x40000050;
inline constexpr int kDown = 0x40000051;
inline constexpr int kUp = 0x40000052;
inline constexpr int kLeftShift = 0x400000E1;
}  // namespace keys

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

  /// Keys (KeyCode: lower-case ASCII for letters and digits) that went down this frame.
  bool GetKeyDown(int key) const {
    return std::binary_search(keysDown_.begin(), keysDown_.end(), key);
  }
  /// The keys that went down this frame, each once, in the order of their key codes.
  const std::vector<int>& keysDown() const { return keysDown_; }
  /// A key went down (`repeat`: it is held and the system repeats it). A repeat only counts
  /// in keyPresses(), as typing does.
  void PushKeyDown(int key, bool repeat = false) {
    keyPresses_.push_back(key);
    if (repeat) return;
    auto at = std::lower_bound(keysDown_.begin(), keysDown_.end(), key);
    if (at == keysDown_.end() || *at != key) keysDown_.insert(at, key);
    if (!GetKey(key)) keysHeld_.push_back(key);
  }
  /// Every key press of this frame in the order they came, a key pressed twice twice, a held
  /// key's repeats included: what typing follows (keysDown() is a set, for "did it go down").
  const std::vector<int>& keyPresses() const { return keyPresses_; }
  /// Editing keys (KeyCode) in the order they were pressed this frame, repeats included: what
  /// a text field being edited applies, between the typed text.
  struct EditKey {
    int key = 0;        ///< KeyCode of the key.
    size_t textAt = 0;  ///< Bytes of typedText() that were typed before it.
  };
  const std::vector<EditKey>& editKeys() const { return editKeys_; }
  void PushEditKey(int key) { editKeys_.push_back({key, typed_.size()}); }

  /// Text typed this frame (UTF-8), as the platform composed it (dead keys, input methods).
  const std::string& typedText() const { return typed_; }
  void PushTypedText(std::string_view utf8) { typed_.append(utf8); }

  /// Whether the primary pointer (the mouse or the first finger) went down this frame, and
  /// where (screen pixels) the last such press was.
  bool PrimaryPointerWentDown(glm::vec2* position = nullptr) const {
    bool down = false;
    for (const PointerEvent& e : pointerEvents_) {
      if (e.type != PointerEvent::Type::Down || e.pointerId > 1) continue;
      down = true;
      if (position) *position = e.position;
    }
    return down;
  }
  /// Whether a key is held down now (pressed in this frame or an earlier one, not released).
  bool GetKey(int key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
  }
  /// A key was released.
  void PushKeyUp(int key) { std::erase(keysHeld_, key); }
  /// Every held key is let go (the window lost the keyboard).
  void ReleaseKeys() { keysHeld_.clear(); }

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
    keyPresses_.clear();
    editKeys_.clear();
    typed_.clear();
  }

 private:
  std::vector<PointerEvent> pointerEvents_;
  std::vector<int> keysDown_;  // sorted, unique
  std::vector<int> keyPresses_;
  std::vector<int> keysHeld_;
  std::vector<EditKey> editKeys_;
  std::string typed_;
  glm::vec2 pointerPosition_{0.0f};
  bool pointerDown_ = false;
  glm::ivec2 screenSize_{1080, 1920};
  float screenDpi_ = 0.0f;
  std::string language_ = "en";
};

}  // namespace engine
