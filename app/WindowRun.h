#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>

#include "app/IslandOptions.h"
#include "engine/platform/SdlWindow.h"

namespace engine {
class Scene;
}

namespace island {

/// Opens the game in a real window (portrait 540 x 960, resizable, HiDPI-aware, vsync) and
/// plays it in real time until the window is closed or Escape is pressed, then saves. With
/// --seconds or --frames it stops after that much game time, with --screenshot it writes the
/// last frame as PNG; --input and --autopilot play as they do headless. Returns the exit code;
/// throws std::runtime_error (one line) when the window, the renderer or the session cannot start.
int RunWindow(const IslandOptions& options);

/// What the window's events do to a scene: mouse and fingers become the pointer events of the
/// UI event system, keys reach the input state, focus changes reach the behaviours, minimising
/// pauses the game and closing asks to quit. Kept apart from the loop so it can be driven by
/// any list of events.
class WindowRun {
 public:
  /// Feeds `scene`, which must outlive this.
  explicit WindowRun(engine::Scene& scene);

  /// Applies a frame's events, in order, to the scene's input (call before the frame's Step).
  void Handle(std::span<const engine::WindowEvent> events);

  /// Whether the window was closed (or Escape / the back key pressed).
  bool quitRequested() const { return quit_; }
  /// Whether the game is in the background: the window minimised or without the focus, or
  /// the phone's app sent away. No game time passes, nothing is drawn, touches are dropped;
  /// going there ends every held touch and sends the scene's app pause (behaviours save).
  bool paused() const { return paused_; }
  /// Whether the sound is held (minimised or without the focus): the same as paused().
  bool audioPaused() const { return paused_; }

  /// The game time step for `realSeconds` of real time: the same, clamped to 0..kMaxFrameTime,
  /// so a long stall (a dragged window, a debugger) does not jump the game ahead.
  static float FrameTime(double realSeconds);
  /// The longest game step of a frame, seconds.
  static constexpr float kMaxFrameTime = 0.1f;

 private:
  struct Finger {
    int64_t id = 0;
    int pointer = 0;  // 0: free slot
    glm::vec2 position{0.0f};
  };

  void Pointer(const engine::WindowEvent& event);
  void ReleaseAll();
  void UpdateBackground();

  engine::Scene& scene_;
  bool quit_ = false;
  bool paused_ = false;
  bool focused_ = true;  // until the window says otherwise
  bool minimised_ = false;
  bool mouseDown_ = false;
  glm::vec2 mousePosition_{0.0f};
  std::array<Finger, 10> fingers_{};
};

}  // namespace island
