#pragma once

namespace engine {

/// Registers the core's own components (Camera, MeshRenderer) with the global component registry.
void RegisterCoreComponents();

}  // namespace engine
