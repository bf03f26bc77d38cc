#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Colour as four floats in 0..1 (red, green, blue, alpha).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  /// An opaque colour from 8-bit channels.
  static Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

/// Rotation from Euler angles in degrees, applied about z, then x, then y (yaw 0 faces +z,
/// yaw 90 faces +x; pitch +90 turns +z towards -y).
glm::quat QuatFromEuler(const glm::vec3& degrees);

/// Euler angles in degrees (each in [0, 360)) of a rotation, in the order of QuatFromEuler.
glm::vec3 EulerFromQuat(const glm::quat& rotation);

/// Rotation turning by `degrees` about `axis` (need not be normalised; zero axis gives identity).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

/// Rotation whose +z points along `forward` and whose +y is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

/// Critically damped step toward `target` with zero starting velocity, smoothing time
/// `smoothTime` seconds, over a step of `dt` seconds, without a speed limit.
glm::vec3 SmoothDampStep(const glm::vec3& current, const glm::vec3& target, float smoothTime,
                         float dt);

}  // namespace engine
