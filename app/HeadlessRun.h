#pragma once

#include <chrono>

#include "app/GameRun.h"
#include "app/IslandOptions.h"
#include "engine/platform/RunLoop.h"

namespace island {

/// A run without a window: every frame is the fixed step (--dt) whatever the clock says, as
/// many frames as --frames or --seconds ask for (10 game seconds without either).
class HeadlessGame final : public engine::FrameStepper {
 public:
  /// Loads the session (the store, the scene). Throws for unusable inputs.
  explicit HeadlessGame(const IslandOptions& options);

  bool Step(double nowSeconds) override;
  /// The run's finish (GameRun::Finish), the screenshot drawn offscreen.
  int Finish();

  GameRun& run() { return run_; }

 private:
  GameRun run_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

/// Runs the game without a window at the fixed frame time: loads the scene, steps the frames
/// asked for (with the autopilot playing when asked), writes the report, the timeline and the
/// chart. Returns the exit code (0, or kExitNotSaved); throws for unusable inputs.
int RunHeadless(const IslandOptions& options);

/// What a plain `island` does where there is no display to open a window on: unless a touch
/// script is given, the autopilot plays two minutes of game time (or what --seconds/--frames
/// say) on a fresh data directory of its own, so a player's progress is never touched, and the
/// report goes into that directory unless --report says where.
IslandOptions WithoutDisplayDefaults(IslandOptions options);

}  // namespace island
