#pragma once

#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace island {

/// On a state of a character's state machine: holds a bool parameter at the opposite of
/// `status` while the state is current (written on entering and on every frame).
class BoolOperator2 final : public engine::StateMachineBehaviour {
 public:
  static constexpr const char* kTypeName = "BoolOperator2";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Sets `boolName` to !`status`.
  void OnStateEnter(engine::Animator& animator) override;
  /// Sets `boolName` to !`status`.
  void OnStateUpdate(engine::Animator& animator) override;

  std::string boolName;  ///< Name of the bool parameter.
  bool status = false;   ///< The value whose opposite is written.
};

}  // namespace island
