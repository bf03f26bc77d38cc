#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

/// A perspective camera looking along its object's +z, with +y up. The first live camera in
/// the scene is the main one.
class Camera final : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  float fieldOfView = 40;                              ///< Vertical field of view, degrees.
  float nearClip = 0.3f;                               ///< Near plane distance, units.
  float farClip = 500;                                 ///< Far plane distance, units.
  Color background = Color::FromBytes(120, 200, 240);  ///< Clear colour (sky).

  /// The scene's main camera: the first live one in hierarchy order, or nullptr.
  static Camera* Main(const Scene& scene);

  /// View matrix for a right-handed renderer (camera space looks down -z). It mirrors z, so
  /// front faces wind clockwise on screen.
  glm::mat4 ViewMatrix() const;
  /// Projection matrix for a screen of the given aspect (width / height).
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// Screen position in pixels (origin bottom-left) and depth in units along the view of a
  /// world point, for a screen of `screen` pixels. Depth <= 0 means behind the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const;
  /// World-space ray (origin, unit direction) through a screen pixel.
  std::pair<glm::vec3, glm::vec3> ScreenPointToRay(glm::vec2 pixel, glm::vec2 screen) const;
};

}  // namespace engine
