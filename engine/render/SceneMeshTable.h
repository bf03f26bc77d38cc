#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a mesh name used in scene files is drawn: which of the renderer's meshes, in which
/// colour, at which size. Scene and template files name what an object is; the table, filled
/// by the game with its art, decides what that looks like, so art changes never touch scenes.
/// An empty table is valid: every MeshRenderer is then drawn as the renderer mesh of its name.
class SceneMeshTable {
 public:
  /// How an object's size is chosen.
  enum class Fit {
    Natural,    ///< the mesh at its own size, times the object's scale
    Footprint,  ///< x and z stretched so `naturalSize` fills the renderer's bounds (ground pieces)
    /// Scaled evenly so `naturalSize` (the mesh's width) fills the bounds' width, its base on
    /// the bounds' floor: for objects made at unit size and shrunk by their scale.
    Bounds,
  };

  /// Another mesh shown while the object's Animator is in a state.
  struct Pose {
    std::string state;       ///< the Animator state's name
    std::string mesh;        ///< the renderer's mesh shown in it
    float strideBob = 0.0f;  ///< height of a bob twice per cycle of the state (a stride), units
  };

  /// One scene mesh name and its look.
  struct Entry {
    std::string sceneName;  ///< name in MeshRenderer::mesh
    std::string mesh;       ///< the renderer's mesh (for posed entries, in any other state)
    /// Meshes by Animator state (the first Animator on the object or above it); empty: the
    /// look never follows an animator.
    std::vector<Pose> poses;
    glm::vec4 tint{1.0f};      ///< multiplied with the MeshRenderer's colour
    Fit fit = Fit::Natural;    ///< how the size is chosen
    float naturalSize = 1.0f;  ///< Footprint, Bounds: the mesh's width that meets the bounds, units
    glm::vec3 offset{0.0f};    ///< moved by this in the object's frame (after scaling), units
    bool faceCamera = false;   ///< turned to face the camera every frame (upright plates)
  };

  /// Adds a look; false with a one-line `error` when its scene name is empty or taken.
  bool Add(Entry entry, std::string* error = nullptr);
  /// Every look, in the order added.
  std::span<const Entry> Entries() const { return entries_; }
  /// The entry for a scene mesh name, or nullptr.
  const Entry* Find(std::string_view sceneName) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
