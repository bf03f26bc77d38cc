#pragma once

#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace island {

/// On a state of a character's state machine: switches a bool parameter off when the state
/// is entered (a one-shot flag the state has now answered).
class AnimationSetBool final : public engine::StateMachineBehaviour {
 public:
  static constexpr const char* kTypeName = "AnimationSetBool";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Sets the bool parameter `m_boolName` to false.
  void OnStateEnter(engine::Animator& animator) override;

  std::string m_boolName;  ///< Name of the bool parameter; "" by default.
};

}  // namespace island
