#pragma once

#include <cstdint>

namespace engine {

/// What was asked of the GPU, counted at the GL entry points themselves: every call the
/// process makes through them is seen, whichever part of the engine makes it, so the figures
/// are what a phone's GPU driver would receive, whatever rasteriser runs here.
struct GpuWork {
  uint64_t drawCalls = 0;           ///< draw calls
  uint64_t triangles = 0;           ///< triangles submitted, each instance counted
  uint64_t depthOnlyTriangles = 0;  ///< of which into targets that write no colour (shadows)
  uint64_t blits = 0;               ///< framebuffer blits (the multisample resolve)
  /// State-setting calls: binds of targets, programs, textures, vertex arrays and buffers,
  /// vertex attribute set-up, blend, depth, stencil and raster state.
  uint64_t stateCalls = 0;
  /// Of those, the ones that set something other than what was already set (a driver skips
  /// the rest); by kind below.
  uint64_t stateChanges = 0;
  uint64_t targetChanges = 0;       ///< framebuffer binds
  uint64_t programChanges = 0;      ///< programs
  uint64_t textureChanges = 0;      ///< texture binds and active texture units
  uint64_t vertexInputChanges = 0;  ///< vertex arrays, buffer binds, attribute pointers
  uint64_t blendChanges = 0;        ///< blending on or off, its function and equation
  uint64_t depthChanges = 0;        ///< depth and stencil tests, functions and masks
  uint64_t rasterChanges = 0;       ///< culling, winding, offset, scissor, viewport, colour mask
  uint64_t uniformCalls = 0;        ///< uniform values set (each glUniform* call)
  uint64_t uploadBytes = 0;         ///< bytes sent into buffers and textures

  /// The work done between two readings: `later - earlier`.
  friend GpuWork operator-(const GpuWork& later, const GpuWork& earlier);
};

/// GPU memory the GL objects hold now, as allocated: each texture level, render buffer and
/// buffer at its size and format (drivers may pad it).
struct GpuMemory {
  int64_t textureBytes = 0;  ///< textures, every mipmap level (pictures, glyphs, shadow map)
  int64_t targetBytes = 0;   ///< render buffers, every sample (the multisampled frame)
  int64_t bufferBytes = 0;   ///< vertex, index, instance and UI buffers
};

/// Counts GL work and memory by standing in front of the GL entry points: each hooked entry
/// point counts its call and forwards it unchanged. On the desktop the entry points are
/// epoxy's function pointers; in the browser nothing is hooked and every figure stays 0.
class GpuCounters {
 public:
  /// Hooks the entry points (once per process) and, as a fresh context starts from GL's
  /// defaults, forgets what was set before. Call with the new context current.
  /// False where the entry points cannot be hooked (the browser).
  static bool Install();
  /// Whether Install hooked the entry points.
  static bool Installed();
  /// The work counted since Install: read before and after and subtract.
  static const GpuWork& Total();
  /// The memory held now.
  static const GpuMemory& Memory();
};

}  // namespace engine
