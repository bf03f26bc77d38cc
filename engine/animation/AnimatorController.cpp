/*
 * Turns a JSON definition into a controller whose names have been resolved to indices, so that
 * playing it needs no name searches between states, transitions and conditions. Parse hands an
 * empty controller to Parser, which fills it in dependency order: parameters, state names, state
 * details, the default state, then transitions with their conditions. Each stage may refer only to
 * what earlier ones have stored. The first fault throws std::invalid_argument with the path of the
 * offending value, and the partly filled controller is dropped. On success the caller gets a
 * shared, read-only object.
 */
#include "engine/animation/AnimatorController.h"

#include <initializer_list>
#include <stdexcept>

#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonValues.h"

namespace engine {

using nlohmann::json;

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A state behaviour belongs to an asset, not to a scene: it may not name objects or templates.
// Its field errors are worded like every other file's, under the controller's path.
class StateBehaviourFields final : public JsonFieldReader::Host {
 public:
  explicit StateBehaviourFields(std::string path) : path_(std::move(path)) {}
  GameObject* FindObject(std::string_view) override { return nullptr; }
  GameObject* FindTemplate(std::string_view, std::string_view field) override {
    Fail(field, "a state behaviour cannot refer to a template");
  }
  void CheckReferenceAllowed(std::string_view field) override {
    Fail(field, "a state behaviour cannot refer to scene objects");
  }
  // Throws the same exception type as the parser, so Animator's handlers catch a bad behaviour
  // field like any other fault in the definition.
  [[noreturn]] void Fail(std::string_view field, std::string_view what) const override {
    throw std::invalid_argument(path_ + "." + std::string(field) + ": " + std::string(what));
  }

 private:
  // Path of the behaviour itself, such as controller.states[0] "Idle".behaviours[1]; Fail adds the
  // field's name.
  std::string path_;
};

// Builds the lists of valid names shown in error messages, such as "Idle", "Run".
std::string JoinQuoted(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + Quoted(n);
  return out;
}

struct ModeWord {
  const char* word;
  AnimatorController::ConditionMode mode;
};
// The spellings accepted in a condition's mode. Whether a mode suits the parameter's type is a
// separate question, answered by ModeFits.
constexpr ModeWord kModeWords[] = {
    {"if", AnimatorController::ConditionMode::If},
    {"ifNot", AnimatorController::ConditionMode::IfNot},
    {"greater", AnimatorController::ConditionMode::Greater},
    {"less", AnimatorController::ConditionMode::Less},
    {"equals", AnimatorController::ConditionMode::Equals},
    {"notEqual", AnimatorController::ConditionMode::NotEqual},
};

// Floats get no equality tests: a value that drifts by a rounding error would never match.
bool ModeFits(AnimatorController::ParameterType type, AnimatorController::ConditionMode mode) {
  using T = AnimatorController::ParameterType;
  using M = AnimatorController::ConditionMode;
  switch (type) {
    case T::Bool:
      return mode == M::If || mode == M::IfNot;
    case T::Trigger:
      // A trigger can only be tested for being set, which is also the test that consumes it when
      // the transition fires.
      return mode == M::If;
    case T::Float:
      return mode == M::Greater || mode == M::Less;
    case T::Int:
      // Ints take the four comparing modes; the two flag modes are ruled out because an int has no
      // flag to test.
      return mode != M::If && mode != M::IfNot;
  }
  return false;
}

}  // namespace

// Walks the definition once; every check throws with the path of what it was looking at.
class AnimatorController::Parser {
 public:
  explicit Parser(AnimatorController& out) : c_(out) {}

  void Run(const json& def) {
    const std::string root = "controller";
    if (!def.is_object()) Expected(root, "an object", def);
    AllowOnly(def, root, {"parameters", "defaultState", "states", "transitions"});
    // Parameters come first because states name them in speedParameter and transitions name them
    // in conditions.
    if (const json* p = Find(def, "parameters")) {
      ArrayOf(*p, root + ".parameters");
      for (size_t i = 0; i < p->size(); ++i)
        ParseParameter((*p)[i], root + ".parameters[" + std::to_string(i) + "]");
    }
    const json* s = Find(def, "states");
    if (!s) Fail(root + ".states", "missing: a controller needs at least one state");
    ArrayOf(*s, root + ".states");
    if (s->empty()) Fail(root + ".states", "empty: a controller needs at least one state");
    // Names first, so behaviours and transitions can be checked against all of them.
    for (size_t i = 0; i < s->size(); ++i)
      DeclareState((*s)[i], root + ".states[" + std::to_string(i) + "]");
    // DeclareState added exactly one state per entry, so index i means the same state in both
    // arrays. The reference passed here stays valid only because states_ no longer grows.
    for (size_t i = 0; i < s->size(); ++i) ParseState((*s)[i], c_.states_[i], StatePath(root, i));
    // Optional: without the key, defaultState_ keeps the value the controller was constructed
    // with.
    if (const json* d = Find(def, "defaultState")) {
      if (!d->is_string()) Expected(root + ".defaultState", "a state name", *d);
      c_.defaultState_ = c_.FindState(d->get<std::string>());
      if (c_.defaultState_ < 0)
        Fail(root + ".defaultState",
             "no state named " + Quoted(d->get<std::string>()) + " (states: " + StateNames() + ")");
    }
    // Comes last because each transition stores state and parameter indices and adds its own index
    // to the state it leaves.
    if (const json* t = Find(def, "transitions")) {
      ArrayOf(*t, root + ".transitions");
      for (size_t i = 0; i < t->size(); ++i)
        ParseTransition((*t)[i], root + ".transitions[" + std::to_string(i) + "]");
    }
  }

 private:
  // Never returns, and callers depend on it: they use a pointer or index right after the check
  // that would have failed.
  [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
    throw std::invalid_argument(path + ": " + what);
  }
  [[noreturn]] static void Expected(const std::string& path, std::string_view what,
                                    const json& found) {
    Fail(path, "expected " + std::string(what) + ", found " + JsonFieldReader::Found(found));
  }
  // Returns nullptr only when the key is absent. A key whose value is null is found and then fails
  // its type check, so "clip": null is an error, not a way to ask for the default.
  static const json* Find(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  static void ArrayOf(const json& v, const std::string& path) {
    if (!v.is_array()) Expected(path, "an array", v);
  }
  // Catches misspelt keys, which would otherwise be ignored and leave a default in force. A state
  // with "lenght" fails at controller.states[0] "Idle".lenght, with the valid keys listed.
  static void AllowOnly(const json& object, const std::string& path,
                        std::initializer_list<std::string_view> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (std::string_view k : keys) known = known || it.key() == k;
      if (known) continue;
      std::string list;
      for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      Fail(path + "." + it.key(), "unknown key (expected one of: " + list + ")");
    }
  }
  static std::string Name(const json& object, const std::string& path) {
    const json* n = Find(object, "name");
    if (!n) Fail(path + ".name", "missing");
    if (!n->is_string() || n->get<std::string>().empty())
      Expected(path + ".name", "a non-empty string", *n);
    return n->get<std::string>();
  }
  // Usable only after DeclareState has stored the name. Gives, for example, controller.states[1]
  // "Run".
  std::string StatePath(const std::string& root, size_t i) const {
    return root + ".states[" + std::to_string(i) + "] " + Quoted(c_.states_[i].name);
  }
  std::string StateNames() const {
    std::vector<std::string> names;
    for (const State& s : c_.states_) names.push_back(s.name);
    return JoinQuoted(names);
  }
  std::string ParameterNames() const {
    std::vector<std::string> names;
    for (const Parameter& p : c_.parameters_) names.push_back(p.name);
    return JoinQuoted(names);
  }

  // The path is taken by value because it is extended once the name is known:
  // controller.parameters[0] becomes controller.parameters[0] "speed" in later messages.
  void ParseParameter(const json& p, std::string path) {
    if (!p.is_object()) Expected(path, "an object", p);
    AllowOnly(p, path, {"name", "type", "default"});
    Parameter param;
    param.name = Name(p, path);
    path += " " + Quoted(param.name);
    // The parameter is not stored until the end of this method, so a match here can only be an
    // earlier entry.
    if (c_.FindParameter(param.name) >= 0) Fail(path + ".name", "declared twice");
    const json* t = Find(p, "type");
    if (!t) Fail(path + ".type", "missing (bool, float, int or trigger)");
    const std::string type = t->is_string() ? t->get<std::string>() : "";
    if (type == "bool")
      param.type = ParameterType::Bool;
    else if (type == "float")
      param.type = ParameterType::Float;
    else if (type == "int")
      param.type = ParameterType::Int;
    else if (type == "trigger")
      param.type = ParameterType::Trigger;
    else
      Expected(path + ".type", "bool, float, int or trigger", *t);
    // Without this key the parameter keeps the value its type starts with. Only the member that
    // belongs to the declared type is written.
    if (const json* d = Find(p, "default")) {
      bool ok = false;
      switch (param.type) {
        case ParameterType::Bool:
          ok = d->is_boolean();
          if (ok) param.defaultBool = d->get<bool>();
          break;
        case ParameterType::Float:
          ok = JsonValues::ReadFloat(*d, param.defaultFloat);
          break;
        case ParameterType::Int:
          ok = JsonValues::ReadInt(*d, param.defaultInt);
          break;
        case ParameterType::Trigger:
          // This throws, so the case cannot fall through to the check on ok.
          Fail(path + ".default", "a trigger has no default (it starts unset)");
      }
      if (!ok) Expected(path + ".default", std::string("a ") + TypeWord(param.type) + " value", *d);
    }
    c_.parameters_.push_back(std::move(param));
  }

  // Stores the name alone. Other keys, unknown ones included, are not looked at until ParseState,
  // when every state name is known.
  void DeclareState(const json& s, const std::string& path) {
    if (!s.is_object()) Expected(path, "an object", s);
    State state;
    state.name = Name(s, path);
    // Transitions read "*" as any state, so a state of that name could never be chosen as a
    // source.
    if (state.name == "*")
      Fail(path + ".name", "\"*\" stands for any state in transitions and cannot name one");
    if (c_.FindState(state.name) >= 0)
      Fail(path + " " + Quoted(state.name) + ".name", "declared twice");
    c_.states_.push_back(std::move(state));
  }

  void ParseState(const json& s, State& state, const std::string& path) {
    AllowOnly(s, path, {"name", "length", "speed", "speedParameter", "loop", "clip", "behaviours"});
    // The clip is named after the state unless the definition says otherwise.
    state.clip = state.name;
    if (const json* v = Find(s, "clip")) {
      if (!v->is_string() || v->get<std::string>().empty())
        Expected(path + ".clip", "a clip name", *v);
      state.clip = v->get<std::string>();
    }
    // Must be above 0 because Tick divides by it. An absent key skips the check and keeps the
    // default.
    if (const json* v = Find(s, "length");
        v && (!JsonValues::ReadFloat(*v, state.length) || state.length <= 0))
      Expected(path + ".length", "a number of seconds above 0", *v);
    // 0 is allowed and holds the state still; a negative speed would make normalised time run
    // backwards.
    if (const json* v = Find(s, "speed");
        v && (!JsonValues::ReadFloat(*v, state.speed) || state.speed < 0))
      Expected(path + ".speed", "a number not below 0", *v);
    if (const json* v = Find(s, "loop")) {
      if (!v->is_boolean()) Expected(path + ".loop", "true or false", *v);
      state.loop = v->get<bool>();
    }
    if (const json* v = Find(s, "speedParameter")) {
      if (!v->is_string()) Expected(path + ".speedParameter", "a float parameter's name", *v);
      const std::string name = v->get<std::string>();
      // The index is stored in the state, where a negative value means that no parameter scales
      // the speed. An unknown name also gives -1, so it has to throw here or it would pass for
      // "none".
      state.speedParameter = c_.FindParameter(name);
      if (state.speedParameter < 0)
        Fail(path + ".speedParameter",
             "parameter " + Quoted(name) + " is not declared (declared: " + ParameterNames() + ")");
      // StateSpeed reads the float member of the value, which is not used for the other types.
      const ParameterType type = c_.parameters_[state.speedParameter].type;
      if (type != ParameterType::Float)
        Fail(path + ".speedParameter",
             "parameter " + Quoted(name) + " is a " + TypeWord(type) + ", expected a float");
    }
    if (const json* b = Find(s, "behaviours")) {
      ArrayOf(*b, path + ".behaviours");
      for (size_t i = 0; i < b->size(); ++i)
        state.behaviours.push_back(
            ParseBehaviour((*b)[i], path + ".behaviours[" + std::to_string(i) + "]"));
    }
  }

  // Creates the behaviour by its type name and fills its fields through Describe. The result
  // serves as a prototype: Animator::OnCreate copies it and never runs it directly.
  static std::unique_ptr<StateMachineBehaviour> ParseBehaviour(const json& b,
                                                               const std::string& path) {
    if (!b.is_object()) Expected(path, "an object", b);
    const json* t = Find(b, "type");
    if (!t) Fail(path + ".type", "missing");
    if (!t->is_string()) Expected(path + ".type", "a state behaviour type name", *t);
    const auto& registry = StateMachineBehaviourRegistry::Global();
    std::unique_ptr<StateMachineBehaviour> behaviour = registry.Create(t->get<std::string>());
    if (!behaviour)
      Fail(path + ".type", "unknown state behaviour " + Quoted(t->get<std::string>()) +
                               " (registered: " + JoinQuoted(registry.Names()) + ")");
    StateBehaviourFields host(path);
    JsonFieldReader reader(b, JsonFieldReader::Pass::Values, host);
    behaviour->Describe(reader);
    // Runs after Describe, once the behaviour has asked for its fields. The type key was read
    // above without the reader, so it is named here as an exception.
    reader.CheckAllRead({"type"});
    return behaviour;
  }

  // Resolves one end of a transition. With allowAny, "*" gives -1; an unknown name throws, so a -1
  // from here cannot mean anything else.
  int StateIndex(const json& t, const char* key, const std::string& path, bool allowAny) {
    const json* v = Find(t, key);
    if (!v) Fail(path + "." + key, "missing");
    if (!v->is_string())
      Expected(path + "." + key, allowAny ? "a state name or \"*\"" : "a state name", *v);
    const std::string name = v->get<std::string>();
    if (allowAny && name == "*") return -1;
    const int index = c_.FindState(name);
    if (index < 0)
      Fail(path + "." + key, "no state named " + Quoted(name) + " (states: " + StateNames() + ")");
    return index;
  }

  void ParseTransition(const json& t, std::string path) {
    if (!t.is_object()) Expected(path, "an object", t);
    AllowOnly(
        t, path,
        {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf", "duration"});
    Transition tr;
    tr.from = StateIndex(t, "from", path, true);
    tr.to = StateIndex(t, "to", path, false);
    // Both ends are known now, so later messages can say controller.transitions[2] (Idle -> Run).
    path += " (" + (tr.from < 0 ? std::string("*") : c_.states_[tr.from].name) + " -> " +
            c_.states_[tr.to].name + ")";
    // Read before exitTime, whose check depends on it whatever the order of the keys in the JSON.
    if (const json* v = Find(t, "hasExitTime")) {
      if (!v->is_boolean()) Expected(path + ".hasExitTime", "true or false", *v);
      tr.hasExitTime = v->get<bool>();
    }
    if (const json* v = Find(t, "exitTime")) {
      if (!tr.hasExitTime)
        Fail(path + ".exitTime", "set, but hasExitTime is not true, so it would never apply");
      // Values of 1 and above are valid: 2.5 means two and a half passes, and in a looping state
      // it is compared with the total time rather than once per pass.
      if (!JsonValues::ReadFloat(*v, tr.exitTime) || tr.exitTime < 0)
        Expected(path + ".exitTime", "a normalised time not below 0", *v);
    }
    // A duration of 0 makes a hard cut, as fadeWeight() is then 1 at once.
    if (const json* v = Find(t, "duration");
        v && (!JsonValues::ReadFloat(*v, tr.duration) || tr.duration < 0))
      Expected(path + ".duration", "a cross-fade in seconds, not below 0", *v);
    if (const json* v = Find(t, "canTransitionToSelf")) {
      if (!v->is_boolean()) Expected(path + ".canTransitionToSelf", "true or false", *v);
      // FindTransition looks at this flag only for any-state transitions. One that names the same
      // state as from and to needs no permission.
      if (tr.from >= 0)
        Fail(path + ".canTransitionToSelf", "only a transition from \"*\" can take it");
      tr.canTransitionToSelf = v->get<bool>();
    }
    if (const json* c = Find(t, "conditions")) {
      ArrayOf(*c, path + ".conditions");
      for (size_t i = 0; i < c->size(); ++i)
        tr.conditions.push_back(
            ParseCondition((*c)[i], path + ".conditions[" + std::to_string(i) + "]"));
    }
    // Checked last, when both the conditions and hasExitTime have been read.
    if (tr.conditions.empty() && !tr.hasExitTime)
      Fail(path, "needs conditions or an exit time, or it would fire on every frame");
    // The position this transition takes when it is pushed below. The lists hold indices in
    // definition order, and that order is its priority in FindTransition.
    const int index = static_cast<int>(c_.transitions_.size());
    if (tr.from < 0)
      c_.anyState_.push_back(index);
    else
      c_.states_[tr.from].transitions.push_back(index);
    c_.transitions_.push_back(std::move(tr));
  }

  // Turns one test into a parameter index, a mode and a threshold. On a float parameter with index
  // 0, "greater" with 0.1 becomes parameter 0, Greater, threshold 0.1.
  Condition ParseCondition(const json& c, std::string path) {
    if (!c.is_object()) Expected(path, "an object", c);
    AllowOnly(c, path, {"parameter", "mode", "threshold"});
    Condition cond;
    const json* p = Find(c, "parameter");
    if (!p) Fail(path + ".parameter", "missing");
    if (!p->is_string()) Expected(path + ".parameter", "a parameter name", *p);
    const std::string name = p->get<std::string>();
    cond.parameter = c_.FindParameter(name);
    if (cond.parameter < 0)
      Fail(path + ".parameter",
           "parameter " + Quoted(name) + " is not declared (declared: " + ParameterNames() + ")");
    // The type decides everything that follows: which modes are allowed, whether a threshold is
    // needed and which field receives it.
    const ParameterType type = c_.parameters_[cond.parameter].type;
    const json* m = Find(c, "mode");
    if (!m) Fail(path + ".mode", "missing");
    const std::string mode = m->is_string() ? m->get<std::string>() : "";
    // Used only in the error text, so it has to be kept in step with ModeFits by hand.
    const char* allowed = "";
    switch (type) {
      case ParameterType::Bool:
        allowed = "if or ifNot";
        break;
      case ParameterType::Trigger:
        allowed = "if";
        break;
      case ParameterType::Float:
        allowed = "greater or less";
        break;
      case ParameterType::Int:
        allowed = "greater, less, equals or notEqual";
        break;
    }
    bool ok = false;
    // A word missing from the table and a known word that does not fit the type both leave ok
    // false, and so end in the same message.
    for (const auto& [word, value] : kModeWords) {
      if (mode != word) continue;
      cond.mode = value;
      ok = ModeFits(type, value);
    }
    if (!ok)
      Expected(path + ".mode",
               std::string(allowed) + " for " + TypeWord(type) + " parameter " + Quoted(name), *m);
    const bool numeric = type == ParameterType::Float || type == ParameterType::Int;
    const json* th = Find(c, "threshold");
    if (numeric && !th) Fail(path + ".threshold", "missing (mode " + mode + " compares with it)");
    // Float and int thresholds go to separate fields, matching the member that ConditionsHold
    // compares. An int parameter therefore never goes through float rounding.
    if (numeric && type == ParameterType::Float && !JsonValues::ReadFloat(*th, cond.threshold))
      Expected(path + ".threshold", "a number", *th);
    if (numeric && type == ParameterType::Int && !JsonValues::ReadInt(*th, cond.intThreshold))
      Expected(path + ".threshold", "an integer", *th);
    // Rejected rather than ignored, since a flag test would never look at it.
    if (!numeric && th)
      Fail(path + ".threshold",
           "has no meaning for a " + std::string(TypeWord(type)) + " condition");
    return cond;
  }

  // Filled in place. Parse owns the controller and releases it if a check throws.
  AnimatorController& c_;
};

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& definition) {
  std::shared_ptr<AnimatorController> c(new AnimatorController());
  Parser(*c).Run(definition);
  // Kept only once the whole definition has been accepted.
  c->source_ = definition;
  return c;
}

// Exact, case-sensitive search; names are unique, so the first match is the only one. During
// parsing it sees just the parameters stored so far, which is what the duplicate check needs.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives the same words that the definition uses for its types, for messages here and in Animator's
// reports.
const char* AnimatorController::TypeWord(ParameterType type) {
  switch (type) {
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Float:
      return "float";
    case ParameterType::Int:
      return "int";
    case ParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace engine
