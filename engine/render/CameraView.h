#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The camera as the renderer takes it, in plain data: a perspective view in the game's world
/// convention, y up, and with an identity rotation it looks along +z with +x on its right
/// (left-handed). The matrices it builds convert that into
/// OpenGL's right-handed clip space, which mirrors the world; the renderer flips its front-face
/// winding to match, so meshes wound for the game's convention are not culled inside out.
struct CameraView {
  glm::vec3 position{0.0f};                    ///< world position
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< world rotation (w, x, y, z)
  float fovYDegrees = 60.0f;                   ///< vertical field of view, degrees
  float nearPlane = 0.1f;                      ///< world units
  float farPlane = 500.0f;                     ///< world units

  /// World to OpenGL view space (right-handed, looking down -z).
  glm::mat4 ViewMatrix() const;
  /// View to clip space for a drawable of the given aspect ratio (width / height).
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// The direction the camera looks along, in world space.
  glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
  /// A rotation that looks along `forward` with `up` roughly up, in the game's convention.
  static glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});
};

}  // namespace engine
