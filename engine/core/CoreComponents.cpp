/*
 * Registers each core component under its kTypeName, after which the global registry can create it
 * by name.
 */
#include "engine/core/CoreComponents.h"

#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MeshRenderer.h"

namespace engine {

void RegisterCoreComponents() {
  ComponentRegistry::Global().Register<Camera>();
  ComponentRegistry::Global().Register<MeshRenderer>();
}

}  // namespace engine
