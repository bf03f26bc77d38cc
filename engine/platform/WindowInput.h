#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>

#include "engine/platform/SdlWindow.h"

namespace engine {

class Scene;

/// What a window's events do to a scene: mouse and fingers become the pointer events of the UI
/// event system, keys reach the input state, focus changes reach the behaviours, minimising
/// sends the scene to the background and closing asks to quit. The same for a desktop window
/// and a browser canvas; it takes any list of events, so a test drives it without a window.
class WindowInput {
 public:
  /// Feeds `scene`, which must outlive this.
  explicit WindowInput(Scene& scene);

  /// Applies a frame's events, in order, to the scene's input (call before the frame's Step).
  void Handle(std::span<const WindowEvent> events);

  /// From now on feeds `scene` (which must outlive this) instead: the touches held on the old
  /// one end there.
  void SetScene(Scene& scene);

  /// Whether the window was closed (or Escape / the back key pressed).
  bool quitRequested() const { return quit_; }
  /// Whether the quit asked for came from Escape or the back key, not from closing the window:
  /// a scene opened over another takes it to mean "back".
  bool quitByBackKey() const { return quit_ && quitByKey_; }
  /// Forgets the quit asked for (it was taken as "back").
  void KeepRunning() { quit_ = quitByKey_ = false; }
  /// Whether the game is in the background: the window minimised or without the focus, or
  /// the phone's app sent away. No game time passes, nothing is drawn, touches are dropped;
  /// going there ends every held touch and sends the scene's app pause (behaviours save, the
  /// sound holds).
  bool paused() const { return paused_; }

 private:
  struct Finger {
    int64_t id = 0;
    int pointer = 0;  // 0: free slot
    glm::vec2 position{0.0f};
  };

  void Pointer(const WindowEvent& event);
  void ReleaseAll();
  void UpdateBackground();

  Scene* scene_;
  bool quit_ = false;
  bool quitByKey_ = false;
  bool lastWasBackKey_ = false;  // the event before was Escape or the back key going down
  bool paused_ = false;
  bool focused_ = true;  // until the window says otherwise
  bool minimised_ = false;
  bool mouseDown_ = false;
  glm::vec2 mousePosition_{0.0f};
  std::array<Finger, 10> fingers_{};
};

}  // namespace engine
