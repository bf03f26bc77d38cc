#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"

namespace engine {

class ClipLibrary;

/// An animator's state machine as its definition describes it, checked and resolved to
/// indices once so that running it needs no look-ups by name. Immutable once parsed, and
/// shared by every animator with an equal definition.
///
/// Definition (the "controller" field of an Animator):
///
///   { "parameters": [ { "name": "run", "type": "bool", "default": false },
///                     { "name": "speed", "type": "float", "default": 1 },
///                     { "name": "level", "type": "int" }, { "name": "jump", "type": "trigger" } ],
///     "defaultState": "idle",
///     "states": [ { "name": "idle" },
///                 { "name": "work", "length": 1.33, "speedParameter": "speed",
///                   "behaviours": [ { "type": "ResetTimer", "timerName": "t" } ] },
///                 { "name": "jump", "length": 0.8, "loop": false } ],
///     "transitions": [ { "from": "idle", "to": "work", "conditions": [ { "parameter": "run",
///     "mode": "if" } ] },
///                      { "from": "*", "to": "jump", "conditions": [ { "parameter": "jump", "mode":
///                      "if" } ] }, { "from": "jump", "to": "idle", "hasExitTime": true,
///                      "exitTime": 1 } ] }
///
/// Parameters: "name" (unique), "type" bool | float | int | trigger, "default" of that type
/// (false / 0; a trigger starts unset and takes no default).
/// States: "name" (unique, not "*"), "length" in seconds at speed 1 (> 0, default 1), "speed"
/// multiplier (>= 0, default 1), "speedParameter" naming a float parameter that multiplies
/// the speed, "loop" (default true), "clip" naming the animation clip that poses a character
/// in it (default the state's name; null for none: the state keeps the rest pose, or moves by
/// other means; a scene that knows its clips refuses a state whose clip is not there, see
/// CheckClips), "behaviours": state behaviours by registered "type" with their fields.
/// "defaultState" names the state an animator starts in (default the first). Transitions: "from" a
/// state or "*" (any state), "to" a state, "conditions" that must all hold, "hasExitTime" with
/// "exitTime" in normalised time (default 1), and, for "*" only, "canTransitionToSelf" (default
/// false); "duration" is the pose's cross-fade in seconds (default 0.15). A transition needs
/// conditions or an exit time. Condition modes: bool "if" | "ifNot"; trigger "if"; float "greater"
/// | "less"; int "greater" | "less" | "equals" | "notEqual". Numeric modes need a "threshold" (an
/// integer for int). Any other key is an error, so a misspelt one is not silently ignored.
class AnimatorController {
 public:
  /// What a parameter holds.
  enum class ParameterType { Bool, Float, Int, Trigger };
  /// How a condition compares its parameter.
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

  /// A declared parameter and its starting value.
  struct Parameter {
    std::string name;                          ///< Name callers set it by.
    ParameterType type = ParameterType::Bool;  ///< What it holds.
    bool defaultBool = false;                  ///< Start value of a bool.
    float defaultFloat = 0;                    ///< Start value of a float.
    int defaultInt = 0;                        ///< Start value of an int.
  };

  /// One test of a transition.
  struct Condition {
    int parameter = 0;                       ///< Index into parameters().
    ConditionMode mode = ConditionMode::If;  ///< How it compares.
    float threshold = 0;                     ///< Compared with a float parameter.
    int intThreshold = 0;                    ///< Compared with an int parameter.
  };

  /// A way from one state (or any state) to another.
  struct Transition {
    int from = -1;                      ///< Index into states(), or -1 for any state.
    int to = 0;                         ///< Index into states().
    std::vector<Condition> conditions;  ///< All must hold.
    bool hasExitTime = false;           ///< Whether it waits for exitTime.
    float exitTime = 1;                 ///< Normalised time from which it may fire.
    bool canTransitionToSelf =
        false;               ///< For any-state transitions: may re-enter the current state.
    float duration = 0.15f;  ///< Seconds the pose cross-fades from the old state's clip.
  };

  /// A state with its timing and behaviour prototypes.
  struct State {
    std::string name;         ///< Name the renderer and transitions use.
    float length = 1;         ///< Seconds one pass takes at speed 1.
    float speed = 1;          ///< Playback multiplier.
    int speedParameter = -1;  ///< Float parameter multiplying the speed, or -1.
    bool loop = true;         ///< Whether normalised time wraps (exit times repeat each pass).
    std::string clip;         ///< Animation clip the state plays (default its name; "" none).
    bool clipNamed = false;   ///< Whether the definition gives "clip" (rather than the name).
    /// Prototypes read from the definition; each animator plays copies of them.
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    /// Indices into transitions() of those leaving this state, in definition order.
    std::vector<int> transitions;
  };

  /// Parses and checks a definition. Throws std::invalid_argument with a one-line message
  /// naming the part at fault ("controller.transitions[2] (idle -> run).conditions[0]: ...").
  static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& definition);

  /// "" when the clip of every state that plays one is in `clips`, otherwise a one-line message
  /// naming the first state whose clip is not there ("controller.states[1] \"run\".clip: ...").
  std::string CheckClips(const ClipLibrary& clips) const;

  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& transitions() const { return transitions_; }
  /// Indices into transitions() of the any-state ones, in definition order.
  const std::vector<int>& anyStateTransitions() const { return anyState_; }
  /// Index of the state an animator starts in.
  int defaultState() const { return defaultState_; }
  /// Index of the named parameter, or -1.
  int FindParameter(std::string_view name) const;
  /// Index of the named state, or -1.
  int FindState(std::string_view name) const;
  /// The definition this was parsed from.
  const nlohmann::json& source() const { return source_; }

  /// The word a definition uses for a parameter type ("bool").
  static const char* TypeWord(ParameterType type);

 private:
  AnimatorController() = default;
  class Parser;

  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<int> anyState_;
  int defaultState_ = 0;
  nlohmann::json source_;
};

}  // namespace engine
