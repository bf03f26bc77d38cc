#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string_view>

namespace engine {

/// How a mesh name used in scene files is drawn: which of the renderer's meshes, in which
/// colour, at which size. Scene and template files name what an object is ("helper",
/// "zone_hr"); this table decides what that looks like, so art changes never touch scenes.
class SceneMeshTable {
 public:
  /// How an object's size is chosen.
  enum class Fit {
    Natural,    ///< the mesh at its own size, times the object's scale
    Footprint,  ///< x and z stretched so `naturalSize` fills the renderer's bounds (ground pieces)
    /// Scaled evenly so `naturalSize` (the mesh's width) fills the bounds' width, its base on
    /// the bounds' floor: for objects made at unit size and shrunk by their scale (coconuts).
    Bounds,
  };

  /// One scene mesh name and its look.
  struct Entry {
    std::string_view sceneName;  ///< name in MeshRenderer::mesh ("helper")
    /// The renderer's mesh; for posed entries the idle pose (run and hold poses are found by
    /// the animator's state).
    std::string_view mesh;
    bool posed = false;        ///< a character: the pose follows its Animator
    glm::vec4 tint{1.0f};      ///< multiplied with the MeshRenderer's colour
    Fit fit = Fit::Natural;    ///< how the size is chosen
    float naturalSize = 1.0f;  ///< Footprint, Bounds: the mesh's width that meets the bounds, units
    glm::vec3 offset{0.0f};    ///< moved by this in the object's frame (after scaling), units
    bool faceCamera = false;   ///< turned to face the camera every frame (upright plates)
  };

  /// Every scene mesh name the game's files use.
  static std::span<const Entry> Entries();
  /// The entry for a scene mesh name, or nullptr.
  static const Entry* Find(std::string_view sceneName);

  /// Renderer mesh names of the character poses, by animator state.
  static constexpr std::string_view kIdlePose = "character_idle";
  static constexpr std::string_view kRunPose = "character_run";
  static constexpr std::string_view kHoldPose = "character_hold";
};

}  // namespace engine
