#include "engine/core/CoreComponents.h"

#include "engine/core/Camera.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterCoreComponents() { ComponentRegistry::Global().Register<Camera>(); }

}  // namespace engine
