/*
 * Runs a parsed state machine for one animator. OnCreate fetches the shared, read-only definition
 * and gives this animator its own parameter values and behaviour copies; OnEnable and OnDisable
 * join and leave the scene's AnimationSystem, and Tick advances time, takes at most one transition
 * and calls the behaviours. The setters write into values_, which Tick reads, so a change acts at
 * the next Tick and not at the call. values_ runs parallel to the definition's parameters, and
 * current_ stays -1 without a definition, which makes Tick return at once.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

namespace {

bool NoController(const nlohmann::json& c) { return c.is_null() || (c.is_object() && c.empty()); }

// currentStateName returns a reference, so the name for no state must outlive the call.
const std::string kNoState;

}  // namespace

void Animator::Describe(FieldVisitor& v) { v.Field("controller", controller); }

std::string Animator::Validate() const {
  if (NoController(controller)) return {};
  std::shared_ptr<const AnimatorController> parsed;
  try {
    parsed = AnimatorController::Parse(controller);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  // Without a system, or before it was given clips, only the definition itself is checked.
  const AnimationSystem* system = scene().FindService<AnimationSystem>();
  return system && system->clips() ? parsed->CheckClips(*system->clips()) : std::string();
}

void Animator::OnCreate() {
  // Set before the early returns, so Report can tell an animator that was never created from one
  // with no definition or a broken one.
  built_ = true;
  definition_.reset();
  values_.clear();
  behaviours_.clear();
  first_.clear();
  current_ = -1;
  if (NoController(controller)) return;
  try {
    definition_ = scene().Service<AnimationSystem>().ControllerFor(controller);
  } catch (const std::invalid_argument& e) {
    LogError("Animator on \"" + gameObject().path() + "\": " + e.what() + "; it stays idle");
    return;
  }
  const AnimatorController& def = *definition_;
  values_.resize(def.parameters().size());
  for (size_t i = 0; i < values_.size(); ++i) {
    const AnimatorController::Parameter& p = def.parameters()[i];
    values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  // Each animator plays its own copies, so behaviours can keep per-state data.
  const auto& registry = StateMachineBehaviourRegistry::Global();
  // One entry more than there are states, so state i's end is the next one's start. States with 2,
  // 0 and 1 behaviours give 0, 2, 2, 3; the range of the one without any is [2, 2).
  first_.reserve(def.states().size() + 1);
  for (const AnimatorController::State& s : def.states()) {
    first_.push_back(static_cast<uint32_t>(behaviours_.size()));
    for (const auto& prototype : s.behaviours) {
      auto copy = registry.Copy(*prototype);
      if (!copy)
        throw std::logic_error("state behaviour " + std::string(prototype->TypeName()) +
                               " is no longer registered");
      behaviours_.push_back(std::move(copy));
    }
  }
  first_.push_back(static_cast<uint32_t>(behaviours_.size()));
  // Only selects the default state; its OnStateEnter waits for the first Tick, which finds
  // entered_ false.
  current_ = def.defaultState();
  fadeFrom_ = -1;
  fadeDuration_ = 0;
  entered_ = false;
  stateTime_ = 0;
  normalized_ = 0;
  lastChecked_ = -1;
}

void Animator::OnEnable() {
  if (definition_) scene().Service<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
  if (world_) world_->Remove(*this);
}

// --- Parameters -----------------------------------------------------------------------------

void Animator::Report(std::string_view name, const char* actual, const char* wanted) const {
#ifndef NDEBUG
  // Callers may miss every frame; the message is built only the first time.
  if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
  // Names are remembered without the reason, so a name lost before creation is not reported again
  // if it later proves unknown.
  reported_.emplace_back(name);
  std::string line = "Animator on \"" + gameObject().path() + "\": ";
  if (!built_)
    line += "not created yet (its object has not been active), so \"" + std::string(name) +
            "\" is lost";
  else if (!actual)
    line += "no parameter \"" + std::string(name) + "\" (ignored)";
  else
    line +=
        "parameter \"" + std::string(name) + "\" is a " + actual + ", not " + wanted + " (ignored)";
  LogWarning(line);
#else
  (void)name;
  (void)actual;
  (void)wanted;
#endif
}

int Animator::Lookup(std::string_view name, Type type, Type alt, const char* wanted) const {
  const int i = definition_ ? definition_->FindParameter(name) : -1;
  if (i < 0) {
    Report(name, nullptr, wanted);
    return -1;
  }
  const Type actual = definition_->parameters()[i].type;
  if (actual != type && actual != alt) {
    Report(name, AnimatorController::TypeWord(actual), wanted);
    return -1;
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Lookup(name, Type::Bool, Type::Bool, "a bool"); i >= 0) values_[i].flag = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Lookup(name, Type::Bool, Type::Trigger, "a bool");
  return i >= 0 && values_[i].flag;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Lookup(name, Type::Float, Type::Float, "a float"); i >= 0) values_[i].number = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Lookup(name, Type::Float, Type::Float, "a float");
  return i >= 0 ? values_[i].number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Lookup(name, Type::Int, Type::Int, "an int"); i >= 0) values_[i].integer = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = Lookup(name, Type::Int, Type::Int, "an int");
  return i >= 0 ? values_[i].integer : 0;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Lookup(name, Type::Trigger, Type::Trigger, "a trigger"); i >= 0)
    values_[i].flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = Lookup(name, Type::Trigger, Type::Trigger, "a trigger"); i >= 0)
    values_[i].flag = false;
}

bool Animator::HasParameter(std::string_view name) const {
  return definition_ && definition_->FindParameter(name) >= 0;
}

const std::string& Animator::currentStateName() const {
  return current_ >= 0 ? definition_->states()[current_].name : kNoState;
}

// --- Running --------------------------------------------------------------------------------

float Animator::StateSpeed(int state) const {
  const AnimatorController::State& s = definition_->states()[state];
  // A negative parameter counts as 0, so normalised time can stall but not run backwards. Speed
  // 1.5 with the parameter at 2 gives 3.
  const float factor =
      s.speedParameter >= 0 ? std::max(0.0f, values_[s.speedParameter].number) : 1.0f;
  return s.speed * factor;
}

// An empty list holds, which is how a transition with only an exit time fires.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  for (const AnimatorController::Condition& c : t.conditions) {
    const Value& v = values_[c.parameter];
    const bool isInt = definition_->parameters()[c.parameter].type == Type::Int;
    bool holds = false;
    switch (c.mode) {
      case Mode::If:
        holds = v.flag;
        break;
      case Mode::IfNot:
        holds = !v.flag;
        break;
      case Mode::Greater:
        holds = isInt ? v.integer > c.intThreshold : v.number > c.threshold;
        break;
      case Mode::Less:
        holds = isInt ? v.integer < c.intThreshold : v.number < c.threshold;
        break;
      case Mode::Equals:
        holds = v.integer == c.intThreshold;
        break;
      case Mode::NotEqual:
        holds = v.integer != c.intThreshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

int Animator::FindTransition() const {
  const AnimatorController& def = *definition_;
  const bool loop = def.states()[current_].loop;
  auto exitTimeReached = [&](const AnimatorController::Transition& t) {
    if (!t.hasExitTime) return true;
    // In a looping state an exit time below 1 comes round once per pass: it is reached when
    // normalised time crossed k + exitTime since the last check, for some whole k.
    if (loop && t.exitTime < 1.0f) {
      // Picks the first pass whose exit point lies after the last check. With exitTime 0.8 and
      // lastChecked_ 0.7, k is 0 and the point 0.8 is reached at 0.9; from lastChecked_ 0.9, k is
      // 1 and the next point is 1.8. A last check exactly on the point also moves to the next
      // pass, so it does not count twice. After entry lastChecked_ is -1, and max keeps k at 0.
      const float k = std::max(0.0f, std::floor(lastChecked_ - t.exitTime) + 1.0f);
      return k + t.exitTime <= normalized_;
    }
    // Once passed, this stays true, so the conditions may come to hold later.
    return normalized_ >= t.exitTime;
  };
  auto fits = [&](int index, bool fromAny) {
    const AnimatorController::Transition& t = def.transitions()[index];
    if (fromAny && t.to == current_ && !t.canTransitionToSelf) return false;
    return exitTimeReached(t) && ConditionsHold(t);
  };
  for (int index : def.anyStateTransitions())
    if (fits(index, true)) return index;
  for (int index : def.states()[current_].transitions)
    if (fits(index, false)) return index;
  return -1;
}

void Animator::EnterState(int state) {
  // Clears the clock before the behaviours run, so OnStateEnter sees time 0. lastChecked_ at -1
  // lets an exit time of 0 count as crossed.
  current_ = state;
  stateTime_ = 0;
  normalized_ = 0;
  lastChecked_ = -1;
  for (uint32_t i = first_[state]; i < first_[state + 1]; ++i) behaviours_[i]->OnStateEnter(*this);
}

void Animator::ExitState(int state) {
  for (uint32_t i = first_[state]; i < first_[state + 1]; ++i) behaviours_[i]->OnStateExit(*this);
}

void Animator::Tick(float dt) {
  if (current_ < 0) return;
  // The first tick adds no time: the default state starts at 0, then goes through the same
  // transition check as in later ticks.
  if (!entered_) {
    entered_ = true;
    EnterState(current_);
  } else {
    stateTime_ += dt;
    // The parser guarantees a length above 0. Half a second at speed 1 in a 2 second state adds
    // 0.25.
    normalized_ += dt * StateSpeed(current_) / definition_->states()[current_].length;
    if (fadeFrom_ >= 0) {
      fadeElapsed_ += dt;
      fadeFromNormalized_ += dt * StateSpeed(fadeFrom_) / definition_->states()[fadeFrom_].length;
    }
  }
  if (const int t = FindTransition(); t >= 0) {
    const AnimatorController::Transition& tr = definition_->transitions()[t];
    // Consumed before the exit and enter calls, so a trigger set by one of those behaviours stays
    // set for the next check.
    for (const AnimatorController::Condition& c : tr.conditions)
      if (definition_->parameters()[c.parameter].type == Type::Trigger)
        values_[c.parameter].flag = false;
    ExitState(current_);
    // A transition during a fade starts a new one from the state being left; the older
    // state's small share of the pose is dropped.
    fadeFrom_ = current_;
    // Saved before EnterState sets normalized_ to 0.
    fadeFromNormalized_ = normalized_;
    fadeElapsed_ = 0;
    fadeDuration_ = tr.duration;
    EnterState(tr.to);
  } else {
    // Moves on even when an exit time was crossed but the conditions failed; in a looping state an
    // exit time below 1 then waits for the next pass.
    lastChecked_ = normalized_;
  }
  // current_ may be the state just entered, so its behaviours get OnStateUpdate in the same tick
  // as OnStateEnter.
  for (uint32_t i = first_[current_]; i < first_[current_ + 1]; ++i)
    behaviours_[i]->OnStateUpdate(*this);
}

}  // namespace engine
