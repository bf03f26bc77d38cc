#pragma once

#include "engine/core/Behaviour.h"

namespace island {

/// Spins a marker about its own vertical axis, 40 pi degrees per second.
class CrownController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CrownController";
  std::string_view TypeName() const override { return kTypeName; }
  void OnUpdate() override;
};

}  // namespace island
