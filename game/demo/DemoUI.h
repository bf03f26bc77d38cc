#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/OverlayDrawer.h"
#include "engine/core/Ref.h"

namespace island {

class DemoCameraLogic;

/// The smaller demo overlay: Q and E (or two buttons) switch the turntable camera between
/// characters, and the scene's instruction lines are shown under them.
class DemoUI final : public engine::Behaviour, public engine::OverlayDrawer {
 public:
  static constexpr const char* kTypeName = "DemoUI";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  engine::Ref<DemoCameraLogic> m_cameraLogic;  ///< Switches the camera; set by the scene.
  std::vector<std::string> m_instructions;     ///< Instruction lines; set by the scene.

  void OnUpdate() override;
  void OnOverlay() override;
};

}  // namespace island
