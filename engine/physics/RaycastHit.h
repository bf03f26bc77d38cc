#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;

/// The nearest thing a ray or a swept shape met.
struct RaycastHit {
  glm::vec3 point{0.0f};         ///< World position of the hit, units.
  glm::vec3 normal{0.0f};        ///< Unit surface normal at the hit, pointing back at the ray.
  float distance = 0;            ///< Distance from the ray origin along the ray, units.
  Collider* collider = nullptr;  ///< What was hit; valid for the current frame only.
};

}  // namespace engine
