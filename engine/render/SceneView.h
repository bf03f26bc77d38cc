#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/render/CanvasDrawer.h"
#include "engine/render/FrameStats.h"
#include "engine/render/WorldDrawer.h"

namespace engine {

class Renderer;
class Scene;

/// Draws whole frames of a scene: its world (WorldDrawer), then its canvases (CanvasDrawer) on top.
/// The window and the screenshot both draw through it.
class SceneView {
 public:
  /// Draws with `renderer` (initialised), which must outlive the view.
  explicit SceneView(Renderer& renderer);

  /// The looks of scene mesh names, for the game to fill (with the renderer's meshes they
  /// name) before Init.
  SceneMeshTable& Looks() { return world_.Looks(); }

  /// Prepares the drawers; false with a one-line `error` when a look names a mesh the
  /// renderer lacks.
  bool Init(std::string* error);

  /// Builds and submits a frame of `drawable` pixels without drawing it: BeginFrame, the world,
  /// the UI. EndFrame (or Draw) finishes it.
  void Submit(Scene& scene, glm::ivec2 drawable);
  /// Submit, then the renderer's EndFrame: the frame is in the back buffer, ready to swap or
  /// capture.
  void Draw(Scene& scene, glm::ivec2 drawable);

  /// Low memory: frees what the next frames can rebuild (textures of pictures not on screen).
  /// Returns how many textures were freed.
  size_t DropRebuildable() { return canvases_.DropUnseenTextures(); }

  /// The world drawer (camera, projection, counts of the last frame).
  const WorldDrawer& World() const { return world_; }
  /// The world drawer, to add character rigs to.
  WorldDrawer& World() { return world_; }
  /// The canvas drawer (textures of the UI pictures).
  const CanvasDrawer& Canvases() const { return canvases_; }
  /// The renderer's counts of the last drawn frame.
  const FrameStats& LastFrame() const;

 private:
  Renderer& renderer_;
  WorldDrawer world_;
  CanvasDrawer canvases_;
};

}  // namespace engine
