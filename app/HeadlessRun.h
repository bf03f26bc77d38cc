#pragma once

#include "app/IslandOptions.h"

namespace island {

/// Runs the game without a window at the fixed frame time: loads the scene, steps the frames
/// asked for, writes the report. Returns the exit code; throws for unusable inputs.
int RunHeadless(const IslandOptions& options);

}  // namespace island
