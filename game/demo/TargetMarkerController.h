#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace island {

class CameraLogic;

/// Keeps its object over whichever character the demo camera looks at (the crown of the
/// character demo), moving with it as the camera browses and as the character walks.
class TargetMarkerController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "TargetMarkerController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  engine::Ref<CameraLogic> cameraLogic;  ///< The camera whose current target is marked.
  float height = 2.1f;                   ///< Above the character's feet, units.

  void OnLateUpdate() override;
};

}  // namespace island
