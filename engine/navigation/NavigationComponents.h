#pragma once

namespace engine {

/// Registers NavMeshSource, NavMeshSurface and NavMeshAgent with the global component registry.
void RegisterNavigationComponents();

}  // namespace engine
