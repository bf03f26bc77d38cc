#pragma once

#include "app/IslandOptions.h"

namespace island {

/// The game in a browser page: the window game on the page's canvas, stepped from the
/// browser's animation frames (no loop of its own: the page stays responsive and a hidden page
/// costs nothing), with the page's keyboard, vibration, background and saves. Returns at once;
/// the frames go on after main() has returned. Throws like WindowGame.
int RunWeb(const IslandOptions& options);

}  // namespace island
