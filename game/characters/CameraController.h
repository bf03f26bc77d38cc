#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace island {

/// Follows its target at the offset the scene gives at start, with a fast smoothing, never
/// turning the camera. Runs after every other per-frame update.
class CameraController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override { v.Field("target", target); }

  engine::Ref<engine::Transform> target;  ///< What the camera follows (the player).

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  glm::vec3 offset{0.0f};
  bool hasBeenInitialized = false;
};

}  // namespace island
