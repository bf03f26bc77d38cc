#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace island {

/// A world-space label that rises and fades where something was gained ("+1" over a nugget),
/// then switches itself off to wait for its next use; a few of them are reused in turn.
class GainPopup final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "GainPopup";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  float rise = 1.2f;      ///< How far it climbs, units.
  float duration = 0.7f;  ///< Seconds from appearing to gone.

  /// Starts it at `at` (world units) showing "+amount", cutting short a rise it is still in.
  void Show(glm::vec3 at, int amount);
};

}  // namespace island
