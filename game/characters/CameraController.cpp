/*
 * Records the camera's offset from its target once, then eases toward target plus offset in each
 * late update; with no target at start, the offset stays zero.
 */
#include "game/characters/CameraController.h"

#include "engine/core/Scene.h"

namespace island {

void CameraController::OnStart() {
  if (hasBeenInitialized || !target) return;
  offset = transform().position() - target->position();
  hasBeenInitialized = true;
}

void CameraController::OnLateUpdate() {
  engine::Transform* t = target.get();
  if (!t) return;
  const glm::vec3 goal = t->position() + offset;
  transform().SetPosition(
      engine::SmoothDampStep(transform().position(), goal, 0.05f, scene().time().deltaTime));
}

}  // namespace island
