#pragma once

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;

/// Plays a state machine for one character or prop: named parameters (bool, float, int,
/// trigger) that game code sets, and states that follow them through transitions, with
/// state behaviours called on enter, every frame, and exit.
///
/// The state machine is the `controller` field (see AnimatorController for its form; a scene
/// file names a shared one, "animators/Humanoid", and the loader reads it in). It is
/// built when the component is created, so a clone gets its own state machine with every
/// parameter at its default. A broken definition leaves the animator idle (no states, no
/// parameters) and is reported in the log; Validate() gives the same message to a loader.
///
/// A live animator runs in its scene's animation phase (AnimationSystem): each frame it
/// advances the current state's time, takes at most one transition (any-state transitions
/// first, then the current state's, in definition order; the first whose exit time and
/// conditions hold wins, and consumes the triggers it tests), calls OnStateExit of the old
/// state's behaviours and OnStateEnter of the new one's, then OnStateUpdate of the current
/// state's. The default state is entered in the animator's first animation phase. A disabled
/// animator pauses where it is; destroying one calls no exit.
///
/// Setting or reading a parameter the state machine does not declare, or one of another type,
/// does nothing (reads give false / 0): callers set "run" or "speed" on every character
/// whether or not its state machine uses them. Debug builds say so once per animator and
/// name in the log.
class Animator final : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  /// The state machine definition; read when the component is created.
  nlohmann::json controller;

  /// "" when `controller` is a valid definition (or empty: no state machine) whose states' clips
  /// are among the scene's (AnimationSystem::SetClips, where given), otherwise a one-line
  /// message naming the part at fault.
  std::string Validate() const override;

  /// Sets a bool parameter.
  void SetBool(std::string_view name, bool value);
  /// A bool parameter's value (a trigger's reads true while it is set).
  bool GetBool(std::string_view name) const;
  /// Sets a float parameter.
  void SetFloat(std::string_view name, float value);
  /// A float parameter's value.
  float GetFloat(std::string_view name) const;
  /// Sets an int parameter.
  void SetInteger(std::string_view name, int value);
  /// An int parameter's value.
  int GetInteger(std::string_view name) const;
  /// Sets a trigger: it stays set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(std::string_view name);
  /// Clears a trigger that no transition has consumed yet.
  void ResetTrigger(std::string_view name);
  /// Whether the state machine declares a parameter of that name (any type).
  bool HasParameter(std::string_view name) const;

  /// Name of the current state ("" without a state machine). Set from creation on; its
  /// OnStateEnter runs in the first animation phase.
  const std::string& currentStateName() const;
  /// Seconds spent in the current state.
  float currentStateTime() const { return stateTime_; }
  /// Passes through the current state: state time times speed over length. Grows past 1;
  /// in a looping state its whole part counts the loops.
  float normalizedTime() const { return normalized_; }
  /// Index of the current state in definition()->states(), or -1.
  int currentStateIndex() const { return current_; }
  /// The state the pose is cross-fading from after the last transition, or -1 when no fade
  /// is running.
  int fadeFromState() const { return fadeFrom_ >= 0 && fadeWeight() < 1.0f ? fadeFrom_ : -1; }
  /// Normalised time of the state being faded from (it keeps playing during the fade).
  float fadeFromNormalizedTime() const { return fadeFromNormalized_; }
  /// Weight of the current state's pose, 0 right after a transition up to 1 once its
  /// cross-fade is over (1 when none runs).
  float fadeWeight() const {
    return fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
  }
  /// The state machine in use, or nullptr (none, or a broken definition).
  const AnimatorController* definition() const { return definition_.get(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  // Current value of one parameter; only the member of its type is used.
  struct Value {
    float number = 0;
    int integer = 0;
    bool flag = false;
  };

  /// Steps the state machine by `dt` game seconds (the animation phase).
  void Tick(float dt);
  int FindTransition() const;
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void EnterState(int state);
  void ExitState(int state);
  float StateSpeed(int state) const;
  /// The index of `name` if it is a parameter of `type` (either type when `alt` is given).
  int Lookup(std::string_view name, AnimatorController::ParameterType type,
             AnimatorController::ParameterType alt, const char* wanted) const;
  /// Says once (debug builds) that `name` was missed: unknown (`actual` null) or of type `actual`.
  void Report(std::string_view name, const char* actual, const char* wanted) const;

  std::shared_ptr<const AnimatorController> definition_;
  std::vector<Value> values_;
  // Every state's behaviours in state order; state i owns [first_[i], first_[i + 1]).
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
  std::vector<uint32_t> first_;
  int current_ = -1;
  bool built_ = false;    // OnCreate ran
  bool entered_ = false;  // the current state's OnStateEnter ran
  float stateTime_ = 0;
  float normalized_ = 0;
  // Cross-fade from the state left at the last transition: that state's normalised time
  // (still advancing), the seconds since the transition, the fade's length.
  int fadeFrom_ = -1;
  float fadeFromNormalized_ = 0;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  float lastChecked_ = -1;            // normalised time at the last transition check; -1 before any
  AnimationSystem* world_ = nullptr;  // set while registered
  size_t slot_ = 0;
  mutable std::vector<std::string> reported_;  // names already reported (debug builds)
};

}  // namespace engine
