#pragma once

#include <nlohmann/json.hpp>

namespace island {

class GameSession;

/// The JSON summary of a run: frames and times, and the game's figures (gold, levels, the
/// player, panels, purchases, palms, factories, helpers, counters). Figures of wall-clock time
/// are named wall_*, so two runs with the same seed and step compare equal on the rest.
nlohmann::json BuildRunReport(GameSession& session, long frames, double wallSeconds);

}  // namespace island
