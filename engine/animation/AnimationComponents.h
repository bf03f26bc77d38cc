#pragma once

namespace engine {

/// Registers the animation module's components (Animator) with the global component registry.
void RegisterAnimationComponents();

}  // namespace engine
