/*
 * Captures the bar's anchored height and its z distance to the main camera at start. Each late
 * update then turns the bar against the camera's forward direction and recomputes the height from
 * those captured values, so changes never accumulate.
 */
#include "game/characters/HealthBarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace island {

void HealthBarController::OnCreate() {
  rectTransform = gameObject().GetComponent<engine::RectTransform>();
}

void HealthBarController::OnStart() {
  if (engine::RectTransform* rt = rectTransform.get()) startPositionY = rt->anchoredPosition.y;
  if (engine::Camera* cam = engine::Camera::Main(scene())) {
    startDistance = std::fabs(cam->transform().position().z - transform().position().z);
  }
}

void HealthBarController::OnLateUpdate() {
  engine::Camera* cam = engine::Camera::Main(scene());
  if (!cam) return;
  transform().SetRotation(engine::LookRotation(-cam->transform().forward(), glm::vec3(0, 1, 0)));
  engine::RectTransform* rt = rectTransform.get();
  if (!rt) return;
  const float distance = std::fabs(cam->transform().position().z - transform().position().z);
  // A camera exactly at the bar's depth would divide by zero: the bar then keeps its height.
  if (distance < 1e-6f) return;
  // The small exponent softens the effect: at half the starting distance the factor is 2^0.2,
  // about 1.15, and the clamp bounds it at extremes.
  const float k = std::clamp(std::pow(startDistance / distance, 0.2f), 0.8f, 1.2f);
  rt->anchoredPosition.y = 0.1f + k * startPositionY;
}

}  // namespace island
