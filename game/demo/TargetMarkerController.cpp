/*
 * Copies the current target's position, raised by height, onto its own object in the late update.
 */
#include "game/demo/TargetMarkerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/demo/CameraLogic.h"

namespace island {

void TargetMarkerController::Describe(engine::FieldVisitor& v) {
  v.Field("cameraLogic", cameraLogic);
  v.Field("height", height);
}

void TargetMarkerController::OnLateUpdate() {
  const CameraLogic* logic = cameraLogic.get();
  const engine::Transform* target = logic ? logic->CurrentTarget() : nullptr;
  // With no target the marker stays at its last position; it is not hidden.
  if (!target) return;
  // The offset is along world up, so the target's rotation and scale do not affect it.
  transform().SetPosition(target->position() + glm::vec3(0.0f, height, 0.0f));
}

}  // namespace island
