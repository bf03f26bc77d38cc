#pragma once

#include <chrono>

namespace engine {

/// Keeps a window run from drawing faster than the display shows frames, whether or not the
/// driver honours vsync (software drivers and some compositors do not): after each frame it
/// sleeps until the next frame is due instead of starting another at once. A frame that ran
/// late starts the schedule afresh, so a hitch is not followed by a burst of catch-up frames.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  /// Frames per second when the display does not say its refresh rate.
  static constexpr int kDefaultRate = 60;

  /// The rate a window draws at on a display of `refreshRate` Hz (0: unknown). A CPU rasteriser
  /// draws every pixel on the cores the game runs on, so there the window draws at half the
  /// display's rate (30 frames a second at 60 Hz, as casual games do on a phone's battery
  /// saver): that halves what the window costs. A run stepped by a fixed step each frame
  /// (`fixedStep`, a recording) keeps the full rate.
  static int RateFor(int refreshRate, bool softwareRasteriser, bool fixedStep);

  /// Paces at `refreshRate` frames per second (kDefaultRate when not above 0).
  explicit FramePacer(int refreshRate = kDefaultRate);

  /// Length of one frame.
  Clock::duration interval() const { return interval_; }
  /// The rate in use, frames per second.
  int rate() const { return rate_; }

  /// Given the time now (the frame just finished), how long to wait before the next frame
  /// starts; advances the schedule. Zero when the frame took its whole interval or more.
  Clock::duration Next(Clock::time_point now);
  /// Next(Clock::now()), then sleeps that long.
  void Wait();
  /// Forgets the schedule (after a pause, so the first frame back is not owed a wait).
  void Reset() { started_ = false; }

 private:
  int rate_;
  Clock::duration interval_;
  Clock::time_point due_{};
  bool started_ = false;
};

}  // namespace engine
