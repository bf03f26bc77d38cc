/*
 * Runs a frame through one shared renderer in a fixed order: BeginFrame, the world, the canvases,
 * then EndFrame, which Submit leaves to its caller and Draw issues itself.
 */
#include "engine/render/SceneView.h"

#include "engine/render/Renderer.h"

namespace engine {

SceneView::SceneView(Renderer& renderer)
    : renderer_(renderer), world_(renderer), canvases_(renderer) {}

bool SceneView::Init(std::string* error) { return world_.Init(error); }

void SceneView::Submit(Scene& scene, glm::ivec2 drawable) {
  renderer_.BeginFrame(drawable);
  world_.Draw(scene, drawable);
  canvases_.Draw(scene);
}

void SceneView::Draw(Scene& scene, glm::ivec2 drawable) {
  Submit(scene, drawable);
  renderer_.EndFrame();
}

const FrameStats& SceneView::LastFrame() const { return renderer_.LastFrame(); }

}  // namespace engine
