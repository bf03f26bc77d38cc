#pragma once

#include <cstdint>

#include "engine/render/GpuCounters.h"

namespace engine {

/// What the last frame cost, for the debug overlay, tests and benchmarks.
struct FrameStats {
  uint32_t drawCalls = 0;       ///< every GL draw call of the frame (shadow, sky, meshes, UI)
  uint32_t sceneDrawCalls = 0;  ///< of which the 3D passes
  uint32_t uiDrawCalls = 0;     ///< of which the UI
  uint32_t instances = 0;       ///< mesh instances submitted
  uint32_t culled = 0;          ///< of which left out, as neither in view nor in the sun's
  uint32_t meshBatches = 0;     ///< distinct meshes drawn (one instanced draw each per pass)
  uint32_t rejected = 0;        ///< submitted items whose mesh id was unknown (not drawn)
  uint32_t triangles = 0;       ///< triangles in the main pass
  uint32_t uiQuads = 0;         ///< UI quads, glyphs included
  GpuWork gpu;                  ///< what the frame asked of the GL, every pass counted
};

}  // namespace engine
