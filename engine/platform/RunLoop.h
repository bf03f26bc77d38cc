#pragma once

namespace engine {

class FramePacer;

/// One run of a game as a platform drives it: whatever made it (its constructor) is the
/// start-up, Step is one frame, and the run's owner finishes it once Step has said it is over.
/// Step never blocks and never loops: a desktop calls it in a loop of its own (RunDesktopLoop),
/// a browser from its frame callback, once per frame.
class FrameStepper {
 public:
  virtual ~FrameStepper() = default;
  /// Runs one frame at `nowSeconds` on a steady clock (any origin; only differences count).
  /// Returns whether the run goes on; false once it is over (the last frame was stepped, the
  /// window was closed).
  virtual bool Step(double nowSeconds) = 0;
  /// Whether the last Step did nothing because the app is in the background: a loop of its
  /// own may sleep longer before the next one.
  virtual bool idle() const { return false; }
};

/// The time now on the steady clock, in seconds: what a desktop loop hands to Step.
double SteadySeconds();

/// The desktop's loop: steps until the run is over. After a drawn frame it waits for `pacer`
/// (when given: a window; a headless run steps as fast as it can); while the stepper is idle
/// it sleeps a twentieth of a second and forgets the pacer's schedule.
void RunDesktopLoop(FrameStepper& stepper, FramePacer* pacer);

/// Real time between frames, and the game step it makes.
class FrameClock {
 public:
  /// The longest game step of a frame, seconds.
  static constexpr float kMaxFrameTime = 0.1f;
  /// The game time step for `realSeconds` of real time: the same, clamped to 0..kMaxFrameTime,
  /// so a long stall (a dragged window, a debugger, a browser tab put away) does not jump the
  /// game ahead.
  static float GameStep(double realSeconds);

  /// The real seconds since the last Tick (0 for the first).
  double Tick(double nowSeconds);

 private:
  double last_ = 0.0;
  bool started_ = false;
};

}  // namespace engine
