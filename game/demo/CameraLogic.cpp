/*
 * Glides the camera towards a fixed offset from the selected target while turning it to look at a
 * point above that target. Stepping through targets only changes the index; the next late update
 * starts the move, whereas OnStart jumps straight into place.
 */
#include "game/demo/CameraLogic.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace island {

void CameraLogic::Describe(engine::FieldVisitor& v) {
  v.Field("targets", targets);
  v.Field("distance", distance);
  v.Field("height", height);
  v.Field("lookHeight", lookHeight);
  v.Field("glideTime", glideTime);
}

void CameraLogic::PreviousTarget() {
  const int n = int(targets.size());
  // Adding n before the remainder keeps the index from going negative: with 3 targets, 0 becomes
  // (0 + 3 - 1) % 3 = 2.
  if (n > 0) current = (current + n - 1) % n;
}

void CameraLogic::NextTarget() {
  const int n = int(targets.size());
  if (n > 0) current = (current + 1) % n;
}

engine::Transform* CameraLogic::CurrentTarget() const {
  if (current < 0 || size_t(current) >= targets.size()) return nullptr;
  return targets[size_t(current)].get();
}

glm::vec3 CameraLogic::Offset() const { return {0.0f, height, distance}; }

void CameraLogic::Place(float blend) {
  const engine::Transform* target = CurrentTarget();
  if (!target) return;
  engine::Transform& t = transform();
  const glm::vec3 focus = target->position() + glm::vec3(0.0f, lookHeight, 0.0f);
  const glm::vec3 wanted = target->position() + Offset();
  const glm::vec3 at = t.position() + (wanted - t.position()) * blend;
  t.SetPosition(at);
  const glm::vec3 look = focus - at;
  // The direction is taken from the blended position, not the final one, and is skipped when
  // almost zero because it then defines no rotation.
  if (glm::dot(look, look) > 1e-8f) t.SetRotation(engine::LookRotation(look));
}

void CameraLogic::OnStart() { Place(1.0f); }

void CameraLogic::OnLateUpdate() {
  // With glideTime 0.5, a 0.5 s frame covers about 63% of the remaining distance.
  const float dt = scene().time().deltaTime;
  // Exponential approach: the same glide whatever the frame rate.
  Place(glideTime > 0.0f ? 1.0f - std::exp(-dt / glideTime) : 1.0f);
}

}  // namespace island
