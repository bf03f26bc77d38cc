/*
 * Asks the scene's SceneRequests service to open sceneName or, when that is empty, to close;
 * OnEnable applies the same empty-name test to hide an object that would have nothing to close.
 */
#include "game/core/SceneLinkController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRequests.h"

namespace island {

void SceneLinkController::Describe(engine::FieldVisitor& v) { v.Field("scene", sceneName); }

void SceneLinkController::Go() {
  engine::SceneRequests& requests = scene().Service<engine::SceneRequests>();
  if (sceneName.empty()) {
    requests.Close();
  } else {
    requests.Open(sceneName);
  }
}

void SceneLinkController::OnEnable() {
  // A way back to nowhere is not shown.
  if (sceneName.empty() && !scene().Service<engine::SceneRequests>().canClose())
    gameObject().SetActive(false);
}

}  // namespace island
