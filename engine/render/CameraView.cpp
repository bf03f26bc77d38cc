#include "engine/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 CameraView::ViewMatrix() const {
  // Inverse of the camera's world transform gives a view space with +z forward; flipping z turns
  // it into OpenGL's "looking down -z" without changing what lands left, right, up or down.
  const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(rotation));
  const glm::mat4 view = glm::translate(inverseRotation, -position);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * view;
}

glm::mat4 CameraView::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fovYDegrees), aspect > 0.0f ? aspect : 1.0f, nearPlane,
                          farPlane);
}

glm::quat CameraView::LookRotation(glm::vec3 forward, glm::vec3 up) {
  const float length = glm::length(forward);
  if (length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = forward / length;
  glm::vec3 right = glm::cross(up, f);  // left-handed: up x forward points right
  if (glm::length(right) < 1e-6f) right = glm::vec3(1.0f, 0.0f, 0.0f);
  right = glm::normalize(right);
  const glm::vec3 u = glm::cross(f, right);
  return glm::quat_cast(glm::mat3(right, u, f));
}

}  // namespace engine
