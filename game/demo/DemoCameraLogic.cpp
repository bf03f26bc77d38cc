/*
 * Replaces the fixed camera offset with one on a circle around the target, whose angle grows with
 * game time in the late update.
 */
#include "game/demo/DemoCameraLogic.h"

#include <cmath>

#include "engine/core/Scene.h"

namespace island {

void DemoCameraLogic::Describe(engine::FieldVisitor& v) {
  CameraLogic::Describe(v);
  v.Field("orbitSpeed", orbitSpeed);
}

glm::vec3 DemoCameraLogic::Offset() const {
  const float a = glm::radians(angle);
  // Angle 0 gives (0, height, distance) and 90 gives (distance, height, 0).
  return {std::sin(a) * distance, height, std::cos(a) * distance};
}

void DemoCameraLogic::OnLateUpdate() {
  // The angle advances before the base update, so that update sees this frame's value. The fmod
  // keeps it small over long runs, where a growing float would lose precision.
  angle = std::fmod(angle + orbitSpeed * scene().time().deltaTime, 360.0f);
  CameraLogic::OnLateUpdate();
}

}  // namespace island
