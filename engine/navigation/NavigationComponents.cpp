/*
 * Adds the navigation component types to the shared registry in one explicit call; this code
 * registers none of them until that call runs.
 */
#include "engine/navigation/NavigationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationComponents() {
  ComponentRegistry& registry = ComponentRegistry::Global();
  registry.Register<NavMeshSource>();
  registry.Register<NavMeshSurface>();
  registry.Register<NavMeshAgent>();
}

}  // namespace engine
