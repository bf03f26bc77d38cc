#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/CharacterPoser.h"
#include "engine/render/CameraView.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SceneMeshTable.h"
#include "engine/render/SeeThroughFader.h"

namespace engine {

class Camera;
class Graphic;
class MeshRenderer;
class Renderer;
class Scene;
class Transform;

/// Feeds a scene's 3D content to the renderer: every live MeshRenderer becomes an instanced
/// Submit with its object's world matrix (looks chosen by the drawer's SceneMeshTable, which
/// the game fills with its art; poses by the object's Animator), the main camera becomes the
/// view, and graphics that live in the world rather than on a canvas (a price label, a fill
/// ring) are drawn at their projected place. Renderers marked `keepInView` are seen through
/// those marked `fadesWhenHiding`: an occluder in front of one fades, inside a peephole around
/// it, while it hides it, and comes back when it no longer does.
class WorldDrawer {
 public:
  /// What the last Draw found.
  struct Stats {
    uint32_t meshes = 0;         ///< MeshRenderers submitted
    uint32_t posed = 0;          ///< of those, characters drawn as posed rigs
    uint32_t unknownMeshes = 0;  ///< MeshRenderers whose mesh name nothing knows (not drawn)
    uint32_t worldLabels = 0;    ///< world-space labels drawn
    uint32_t worldFills = 0;     ///< world-space fill rings and bars drawn
    uint32_t seeThrough = 0;     ///< occluders drawn see-through
    bool hasCamera = false;      ///< whether the scene had a live camera
  };

  /// Draws into `renderer`, which must outlive the drawer.
  explicit WorldDrawer(Renderer& renderer);

  /// The looks of scene mesh names. Fill it (and give the renderer the meshes it names)
  /// before Init; after a change, Init again.
  SceneMeshTable& Looks() { return looks_; }
  const SceneMeshTable& Looks() const { return looks_; }

  /// Finds the renderer's meshes for the looks and adds the drawer's own fill meshes. An empty
  /// table needs no mesh at all; false with `error` when a look names a mesh the renderer lacks.
  bool Init(std::string* error);

  /// Draws objects whose scene mesh name is `sceneMesh` as `rig`, posed by their animator,
  /// instead of as one mesh. Call after Init; a second rig for a name replaces the first.
  void AddRig(std::string_view sceneMesh, CharacterRig rig);

  /// Sets the camera and light from the scene and submits its meshes and world graphics, for a
  /// frame of `screen` pixels. Call between the renderer's BeginFrame and EndFrame, before the
  /// canvas UI is drawn (world labels lie under it).
  void Draw(Scene& scene, glm::ivec2 screen);

  /// The camera of the last Draw.
  const CameraView& View() const { return camera_; }
  /// The light of the last Draw.
  const SceneLighting& Lighting() const { return lighting_; }
  /// Counts of the last Draw.
  const Stats& LastStats() const { return stats_; }
  /// What decides which occluders fade (its settings, the last Draw's peepholes).
  const SeeThroughFader& SeeThrough() const { return fader_; }
  /// Mesh-to-world matrix that draws `renderer` with the look `entry` (null: as it is) for a
  /// camera looking along `viewForward`, before any pose animation.
  static glm::mat4 Placement(const MeshRenderer& renderer, const SceneMeshTable::Entry* entry,
                             glm::vec3 viewForward);
  /// The screen position (pixels, origin bottom-left) and view depth of a world point for the
  /// last Draw's camera; depth <= 0 is behind the camera.
  glm::vec3 Project(glm::vec3 world) const;

 private:
  struct Resolved {
    MeshId mesh = kNoMesh;
    std::vector<MeshId> poses;  // parallel to the entry's poses
    int rig = -1;               // index into rigs_
  };
  struct Unknown {
    std::string name;
    MeshId mesh;
    int rig = -1;
  };
  struct Rig {
    std::string sceneMesh;
    CharacterRig rig;
    std::unique_ptr<CharacterPoser> poser;
  };

  void Collect(Scene& scene);
  void SetView(glm::ivec2 screen);
  void SubmitMesh(const MeshRenderer& renderer);
  void SubmitPlaced(const MeshRenderer& renderer, MeshId mesh, const glm::vec4& colour,
                    const glm::mat4& model);
  void DrawWorldGraphic(const Graphic& graphic);
  void DrawFill(const Transform& at, float amount, bool radial, const glm::vec4& colour);
  const Unknown& UnknownMesh(std::string_view name);
  void SubmitRig(Rig& rig, const MeshRenderer& renderer, const glm::mat4& model,
                 const glm::vec4& colour);

  Renderer& renderer_;
  SceneMeshTable looks_;
  std::vector<Resolved> resolved_;  // one per look, as of the last Init
  std::vector<Unknown> unknown_;    // names outside the table, looked up once each
  std::vector<Rig> rigs_;
  std::vector<glm::mat4> joints_;  // one posed character's joint matrices
  MeshId ringSegment_ = kNoMesh, ringTrack_ = kNoMesh, bar_ = kNoMesh;

  // Per-frame lists, kept so a steady frame allocates nothing.
  std::vector<Transform*> stack_;
  std::vector<const MeshRenderer*> meshes_;
  std::vector<const Graphic*> worldGraphics_;
  std::string markup_;
  const Camera* sceneCamera_ = nullptr;

  CameraView camera_;
  SceneLighting lighting_;
  glm::mat4 viewProjection_{1.0f};
  glm::vec2 screen_{1.0f};
  glm::vec3 viewForward_{0, 0, 1}, viewRight_{1, 0, 0};
  SeeThroughFader fader_;
  const void* fadedScene_ = nullptr;  // which scene the fades belong to; only compared
  Stats stats_;
};

}  // namespace engine
