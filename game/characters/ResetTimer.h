#pragma once

#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace island {

/// On a state of a character's state machine: a float parameter that counts the seconds
/// spent in the state and drops to zero when the state is left (an idle character's
/// fidget waits on it).
class ResetTimer final : public engine::StateMachineBehaviour {
 public:
  static constexpr const char* kTypeName = "ResetTimer";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Adds the frame time to `time` and writes it to `timerName`.
  void OnStateUpdate(engine::Animator& animator) override;
  /// `time` and `timerName` back to 0.
  void OnStateExit(engine::Animator& animator) override;

  /// Seconds spent in the state so far.
  float Elapsed() const { return time; }

  std::string timerName;  ///< Name of the float parameter.

 private:
  float time = 0;  // seconds spent in the state so far
};

}  // namespace island
