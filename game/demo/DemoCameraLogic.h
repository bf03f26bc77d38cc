#pragma once

#include "game/demo/CameraLogic.h"

namespace island {

/// The turntable flavour of the demo camera: the same browsing as CameraLogic, with the
/// camera slowly circling the current character so every side of it is seen.
class DemoCameraLogic final : public CameraLogic {
 public:
  static constexpr const char* kTypeName = "DemoCameraLogic";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  float orbitSpeed = 12.0f;  ///< Degrees per second the camera circles the character.

  void OnLateUpdate() override;

 protected:
  glm::vec3 Offset() const override;

 private:
  float angle = 0.0f;  // degrees around the character, 0 in front
};

}  // namespace island
