#pragma once

#include <string_view>

namespace engine {

class Animator;
class FieldVisitor;

/// A small piece of logic attached to one state of an animator's state machine.
///
/// The animator calls it in its scene's animation phase: OnStateEnter when the state is
/// entered, OnStateUpdate on every frame the state is current (the frame it was entered
/// included, after OnStateEnter), OnStateExit when the state is left (before the next
/// state's OnStateEnter). Every animator has its own instances, one per state that lists
/// the behaviour, so a behaviour may keep per-state data (a timer) in its members.
///
/// A class declares `static constexpr const char* kTypeName`, returns it from TypeName(),
/// declares the fields a controller definition sets in Describe, is copy-constructible (the
/// animator copies a prototype read once from the definition) and is registered with
/// StateMachineBehaviourRegistry.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;

  /// The registered type name used in controller definitions ("ResetTimer").
  virtual std::string_view TypeName() const = 0;
  /// Declares the fields a controller definition may set (plain values only).
  virtual void Describe(FieldVisitor& visitor);

  /// The state was entered.
  virtual void OnStateEnter(Animator& animator);
  /// Once per frame while the state is current.
  virtual void OnStateUpdate(Animator& animator);
  /// The state is being left.
  virtual void OnStateExit(Animator& animator);

 protected:
  StateMachineBehaviour() = default;
  StateMachineBehaviour(const StateMachineBehaviour&) = default;
  StateMachineBehaviour& operator=(const StateMachineBehaviour&) = default;
};

}  // namespace engine
