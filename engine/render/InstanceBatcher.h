#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace engine {

/// Index of a mesh registered with the renderer.
using MeshId = uint32_t;
/// The id no mesh has: what a failed lookup returns.
inline constexpr MeshId kNoMesh = 0xffffffffu;

/// What one instance hands the GPU: 80 bytes, read as per-instance vertex attributes.
struct InstanceData {
  glm::mat4 model{1.0f};   ///< mesh space to world space
  glm::vec4 colour{1.0f};  ///< tint, 0..1 rgba
};

/// Collects the frame's (mesh, colour, matrix) items and groups them by mesh, so each mesh is
/// drawn once, instanced. Keeps its storage between frames: no allocation once warmed up.
class InstanceBatcher {
 public:
  /// One instanced draw: `count` instances of `mesh` starting at `first` in Sorted().
  struct Range {
    MeshId mesh;     ///< the mesh
    uint32_t first;  ///< index of the first instance in Sorted()
    uint32_t count;  ///< number of instances
  };

  /// Starts a frame for meshes 0..meshCount-1; forgets last frame's items.
  void Begin(uint32_t meshCount);
  /// Adds an item; an id outside 0..meshCount-1 is not drawn and counted as rejected.
  void Add(MeshId mesh, const glm::vec4& colour, const glm::mat4& model);
  /// Groups the items by mesh (in mesh id order, submission order within a mesh).
  void Build();

  /// Instances grouped by mesh, valid after Build().
  std::span<const InstanceData> Sorted() const { return sorted_; }
  /// One range per mesh that has instances, valid after Build().
  std::span<const Range> Ranges() const { return ranges_; }
  /// Items accepted this frame.
  uint32_t ItemCount() const { return uint32_t(items_.size()); }
  /// Items refused this frame because their mesh id was unknown.
  uint32_t RejectedCount() const { return rejected_; }

 private:
  std::vector<InstanceData> items_;
  std::vector<MeshId> meshes_;
  std::vector<InstanceData> sorted_;
  std::vector<uint32_t> counts_;
  std::vector<Range> ranges_;
  uint32_t meshCount_ = 0;
  uint32_t rejected_ = 0;
};

}  // namespace engine
