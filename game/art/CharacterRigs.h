#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/ClipLibrary.h"
#include "engine/animation/Skeleton.h"
#include "engine/render/MeshData.h"

namespace engine {
class Renderer;
class WorldDrawer;
}  // namespace engine

namespace island {

/// The game's characters as articulated rigs: one humanoid skeleton, one low-poly mesh per
/// body part for each look (castaways, factory workers, supporters), and the clips that move
/// them, read from the clip files of the assets.
class CharacterRigs {
 public:
  /// What a character wears.
  enum class Look {
    Castaway,   ///< the player and the helpers: shirt takes the object's colour
    Worker,     ///< factory worker: orange overalls, hard hat
    Supporter,  ///< a supporter in the crowd: vest takes the object's colour, cap
  };

  /// One body part of a look.
  struct PartMesh {
    std::string_view joint;  ///< the joint it rides on
    std::string mesh;        ///< renderer mesh name ("rig_worker_head")
    engine::MeshData data;   ///< made in the joint's frame
  };

  /// Height of a standing character, units (feet at 0, head top at about this).
  static constexpr float kHeight = 1.8f;

  /// Loads every clip under `clipDirectory` for the humanoid skeleton. Throws
  /// std::runtime_error naming the file and key of a broken clip.
  explicit CharacterRigs(const std::filesystem::path& clipDirectory);

  /// Registers the part meshes with `renderer` and tells `drawer` to draw the scene meshes
  /// "character", "helper", "worker" and "supporter" as posed rigs. The rigs must outlive the
  /// drawer. Throws std::runtime_error when the renderer refuses a mesh.
  void Install(engine::Renderer& renderer, engine::WorldDrawer& drawer) const;

  /// The skeleton every character shares (joints: hips, spine, head, upper_arm_l/r,
  /// lower_arm_l/r, hand_l/r, thigh_l/r, shin_l/r, foot_l/r; left is +x, front is +z).
  static const engine::Skeleton& Humanoid();
  /// The body parts of a look.
  static std::vector<PartMesh> Parts(Look look);

  /// The loaded clips.
  const engine::ClipLibrary& clips() const { return clips_; }

 private:
  engine::ClipLibrary clips_;
};

}  // namespace island
