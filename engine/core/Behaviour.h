#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/InvokeTable.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;

/// Base of the game's behaviours: a component with start, per-frame and event hooks, delayed
/// calls of its own operations by name, and routines hosted on it.
///
/// Beyond Component's lifecycle:
///  - OnStart: once, at the start of the first frame in which the behaviour is live.
///  - OnUpdate every frame, OnLateUpdate every frame after all updates, while live and started.
///  - OnTriggerEnter / OnTriggerLeave / OnContactBegin: physics events, while live.
///  - OnAppFocus: the app gained (true) or lost (false) the focus.
///  - OnAppPause: the app went to the background (true; save what must survive now) or came
///    back (false). OnLowMemory: drop what can be rebuilt.
class Behaviour : public Component {
 public:
  /// Runs the operation `name` of this class's invoke table once, `delay` seconds of game time
  /// from now (0 or less: in this frame's delayed-call pass, or the next one if that has run).
  /// An unknown name is a programming error and throws std::invalid_argument.
  void Invoke(std::string_view name, float delay);
  /// Runs `name` after `firstDelay` seconds, then every `period` seconds of game time.
  void InvokeRepeating(std::string_view name, float firstDelay, float period);
  /// Cancels every pending call of `name` on this behaviour.
  void CancelInvoke(std::string_view name);
  /// Cancels every pending call on this behaviour.
  void CancelInvoke();
  /// Whether a call of `name` is pending on this behaviour.
  bool IsInvoking(std::string_view name) const;

  /// Hosts `routine` on this behaviour and runs its first step now, inside this call.
  /// The routine stops silently when this behaviour's object is destroyed or deactivated.
  RoutineId StartCoroutine(Routine routine);
  /// Stops one routine hosted here (nothing if it already ended).
  void StopCoroutine(RoutineId id);
  /// Stops every routine hosted on this behaviour.
  void StopAllCoroutines();

  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerLeave(Collider& /*other*/) {}
  virtual void OnContactBegin(Collider& /*other*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnLowMemory() {}

  /// The class's table of operations that may be scheduled by name. Classes that schedule
  /// their own operations override this with a static table (see InvokeTable).
  virtual const InvokeTable& Invocables() const;

  /// Whether OnStart has run.
  bool started() const { return started_; }

 private:
  friend class Scene;
  friend class Component;
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace engine
