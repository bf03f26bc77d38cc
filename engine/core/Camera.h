#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

/// A perspective camera looking along its object's +z, with +y up. The first live camera in
/// the scene is the main one.
///
/// Framing on every screen shape: `fieldOfView` is the vertical angle, kept on screens at least
/// as wide (for their height) as `referenceAspect`, so they see as far ahead and more to the
/// sides. On narrower screens (a tall phone) the vertical angle grows instead, just enough to
/// keep the horizontal angle of the reference shape: they see as much to the sides and more
/// ahead. No shape sees less than the reference screen. A referenceAspect of 0 keeps the
/// vertical angle on every shape.
class Camera final : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  std::string Validate() const override;

  float fieldOfView = 40;  ///< Vertical field of view on the reference shape, degrees.
  /// Width / height of the screen shape `fieldOfView` was chosen for (0: keep it on every shape).
  float referenceAspect = 0;
  float nearClip = 0.3f;                               ///< Near plane distance, units.
  float farClip = 500;                                 ///< Far plane distance, units.
  Color background = Color::FromBytes(120, 200, 240);  ///< Clear colour (sky).

  /// The scene's main camera: the first live one in hierarchy order, or nullptr.
  static Camera* Main(const Scene& scene);

  /// View matrix for a right-handed renderer (camera space looks down -z). It mirrors z, so
  /// front faces wind clockwise on screen.
  glm::mat4 ViewMatrix() const;
  /// The vertical field of view on a screen of the given aspect (width / height), degrees.
  float VerticalFieldOfView(float aspect) const;
  /// Projection matrix for a screen of the given aspect (width / height).
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// Screen position in pixels (origin bottom-left) and depth in units along the view of a
  /// world point, for a screen of `screen` pixels. Depth <= 0 means behind the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const;
  /// World-space ray (origin, unit direction) through a screen pixel.
  std::pair<glm::vec3, glm::vec3> ScreenPointToRay(glm::vec2 pixel, glm::vec2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
