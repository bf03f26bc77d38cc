/*
 * Registers Animator as the module's one component type in the shared registry.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents() { ComponentRegistry::Global().Register<Animator>(); }

}  // namespace engine
