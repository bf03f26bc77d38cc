#pragma once

#include "engine/core/Behaviour.h"

namespace island {

/// Marks an object of a character rig as one of its hands (what it holds hangs from there).
class Hand final : public engine::Behaviour {
 public:
  /// Which hand.
  enum class HandSide {
    Left = 0,   ///< the character's left
    Right = 1,  ///< the character's right
  };

  static constexpr const char* kTypeName = "Hand";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Which hand this object is.
  HandSide Side() const { return m_side; }

  HandSide m_side = HandSide::Left;  ///< Which hand the object is; set per object.
};

}  // namespace island
