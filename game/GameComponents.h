#pragma once

namespace island {

/// Registers every component of the game, and of the engine modules it uses, with the global
/// component registry (safe to call more than once).
void RegisterGameComponents();

}  // namespace island
