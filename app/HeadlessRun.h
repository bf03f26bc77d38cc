#pragma once

#include "app/IslandOptions.h"

namespace island {

/// Exit code of a run whose progress could not be saved (the disk was full or the store locked
/// to the end); 2 is for bad flags and files.
constexpr int kExitNotSaved = 3;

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
