#pragma once

#include "engine/core/Behaviour.h"

namespace island {

/// Marks the object of a character rig that others aim at (where a throw or a look goes).
/// It has no fields and no operations: the object that carries it is the information.
class AimPoint final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "AimPoint";
  std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace island
