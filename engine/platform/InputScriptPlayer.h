#pragma once

#include <cstddef>

#include "engine/platform/InputScript.h"

namespace engine {

class InputState;
class Scene;

/// Plays a touch script into a scene's input, frame by frame: before each frame, every event
/// whose time has come by the end of that frame is pushed (press -> Down, drag -> Move,
/// release -> Up; the script's pointer id), in script order, so the event system routes it in that
/// frame.
class InputScriptPlayer {
 public:
  /// Slack on the frame's time, seconds: game time sums float frame times, so an event at 1.0 s
  /// should not wait a frame because sixty steps of 1/60 add up to 0.9999999.
  static constexpr double kTimeSlack = 1e-6;

  explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

  /// Call before Scene::Step(dt): pushes the events due by the time the coming frame will have
  /// (the scene's time + dt). Returns how many were pushed.
  size_t BeforeStep(Scene& scene, float dt);
  /// Pushes into `input` the events due at or before `frameTime` (game seconds).
  size_t PushDue(InputState& input, double frameTime);

  /// Whether every event has been pushed.
  bool finished() const { return next_ >= script_.touches().size(); }
  /// Events pushed so far.
  size_t played() const { return next_; }
  const InputScript& script() const { return script_; }

 private:
  InputScript script_;
  size_t next_ = 0;
};

}  // namespace engine
