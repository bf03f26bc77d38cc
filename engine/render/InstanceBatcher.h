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
/// drawn once, instanced; given the frame's view and shadow volumes it leaves out what neither
/// can show. Keeps its storage between frames: no allocation once warmed up.
class InstanceBatcher {
 public:
  /// One instanced draw: `count` instances of `mesh` starting at `first` in Sorted().
  struct Range {
    MeshId mesh;     ///< the mesh
    uint32_t first;  ///< index of the first instance in Sorted()
    uint32_t count;  ///< number of instances
  };
  /// What the frame can show: world-to-clip matrices of the camera and of the sun's shadow
  /// map, and the way the sun's light travels. An instance out of view goes into the shadow
  /// map only when it lies in the map's volume and its shadow can fall on something in view
  /// (shadows fall no lower than the lowest thing in view); else it is drawn in no pass at all.
  struct Volumes {
    glm::mat4 view{1.0f};
    glm::mat4 shadow{1.0f};
    glm::vec3 toGround{0.0f, -1.0f, 0.0f};  ///< the light's direction, unit length
  };
  /// A mesh's bounding box in its own space.
  struct Box {
    glm::vec3 centre{0.0f};
    glm::vec3 halfSize{0.0f};
  };

  /// Starts a frame for meshes 0..meshCount-1; forgets last frame's items.
  void Begin(uint32_t meshCount);
  /// Adds an item; an id outside 0..meshCount-1 is not drawn and counted as rejected.
  void Add(MeshId mesh, const glm::vec4& colour, const glm::mat4& model);
  /// Groups the items by mesh (in mesh id order, submission order within a mesh), all of them
  /// in view.
  void Build();
  /// The same, leaving out what the volumes cannot show; `meshBounds` holds each mesh's box,
  /// by mesh id (a mesh without one is always drawn).
  void Build(std::span<const Box> meshBounds, const Volumes& volumes);

  /// Instances grouped by mesh, valid after Build(): each mesh's instances in view, then
  /// those only the sun sees.
  std::span<const InstanceData> Sorted() const { return sorted_; }
  /// One range per mesh with instances in view, valid after Build(): the camera's draws.
  std::span<const Range> Ranges() const { return ranges_; }
  /// One range per mesh with instances in view or in the sun's, valid after Build(): the
  /// shadow pass's draws.
  std::span<const Range> ShadowRanges() const { return shadowRanges_; }
  /// Items accepted this frame.
  uint32_t ItemCount() const { return uint32_t(items_.size()); }
  /// Items refused this frame because their mesh id was unknown.
  uint32_t RejectedCount() const { return rejected_; }
  /// Items left out of every pass by the last Build, as out of view and out of the sun's.
  uint32_t CulledCount() const { return culled_; }

 private:
  // Where an item goes: into view (and the shadow map), only the shadow map, or nowhere.
  enum Seen : uint8_t { kInView = 0, kShadowOnly = 1, kUnseen = 2 };
  void Group();

  std::vector<InstanceData> items_;
  std::vector<MeshId> meshes_;
  std::vector<uint8_t> seen_;
  std::vector<Box> worldBoxes_;  // each item's box in the world, while building
  std::vector<InstanceData> sorted_;
  std::vector<uint32_t> counts_;
  std::vector<Range> ranges_;
  std::vector<Range> shadowRanges_;
  uint32_t meshCount_ = 0;
  uint32_t rejected_ = 0;
  uint32_t culled_ = 0;
};

}  // namespace engine
