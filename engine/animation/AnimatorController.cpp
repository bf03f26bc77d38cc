/*
 * Parses an animator's JSON definition into a controller, checks its clip names and looks up
 * states and parameters by name. Parse creates an empty controller and lets Parser fill it in
 * order of dependency: parameters, the names of all states, the states' fields, then transitions
 * with their conditions. A fault throws with the path of the record, so callers get a complete
 * controller or none. Records refer to one another by position in their vectors, so the order of
 * those vectors must not change after parsing.
 */
#include "engine/animation/AnimatorController.h"

#include <stdexcept>

#include "engine/animation/ClipLibrary.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/JsonFieldReader.h"

namespace engine {

using nlohmann::json;

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

constexpr auto kValues = JsonFieldReader::Pass::Values;

std::string Item(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// An empty list prints as none, so a message still reads well, as in (declared: none).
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
// ParseCondition compares a file's mode with these words exactly, case included.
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
      return mode == M::If;
    case T::Float:
      return mode == M::Greater || mode == M::Less;
    case T::Int:
      // Written as exclusions, so a mode added to the enum would be accepted for ints until it is
      // listed here.
      return mode != M::If && mode != M::IfNot;
  }
  return false;
}

}  // namespace

// Walks the definition once, one field reader per record; every check throws with the path
// of what it was looking at. A record's messages carry its name once that is read, so a
// problem in a file of many states points at the right one.
class AnimatorController::Parser {
 public:
  // A controller is an asset, not part of a scene: none of its fields (a state behaviour's
  // included) may name objects or templates. Its errors carry the path of the record at fault.
  explicit Parser(AnimatorController& out) : c_(out), host_("controller.", "a state behaviour") {}

  void Run(const json& def) {
    if (!def.is_object())
      throw std::invalid_argument("controller: expected an object, found " +
                                  JsonFieldReader::Found(def));
    JsonFieldReader top(def, kValues, host_);
    // The keys are taken first so that CheckAllRead can report a misspelt key as such, before the
    // key it was meant to be is reported missing.
    const json* parameters = top.Records("parameters");
    const json* defaultState = top.Take("defaultState");
    const json* states = top.Records("states");
    const json* transitions = top.Records("transitions");
    top.CheckAllRead({});

    // Comes before the states, whose speedParameter must already find its parameter.
    if (parameters)
      for (size_t i = 0; i < parameters->size(); ++i)
        ParseParameter((*parameters)[i], Item("parameters", i));
    if (!states) top.Fail("states", "missing: a controller needs at least one state");
    if (states->empty()) top.Fail("states", "empty: a controller needs at least one state");
    // Names first, so behaviours and transitions can be checked against all of them.
    for (size_t i = 0; i < states->size(); ++i) DeclareState((*states)[i], Item("states", i));
    // All states are declared by now, so states_ no longer grows and the State reference passed on
    // stays valid.
    for (size_t i = 0; i < states->size(); ++i)
      ParseState((*states)[i], c_.states_[i], StatePath(i));
    if (defaultState) {
      const std::string name = NameIn(top, "defaultState", *defaultState, "a state name");
      c_.defaultState_ = c_.FindState(name);
      if (c_.defaultState_ < 0)
        top.Fail("defaultState",
                 "no state named " + Quoted(name) + " (states: " + StateNames() + ")");
    }
    // Comes last, as a transition adds its index to its from state and refers to states and
    // parameters.
    if (transitions)
      for (size_t i = 0; i < transitions->size(); ++i)
        ParseTransition((*transitions)[i], Item("transitions", i));
  }

 private:
  // A field naming something (a state, a parameter, a clip): a non-empty string, and `what`
  // in the message when it is not.
  static std::string NameIn(const JsonFieldReader& r, std::string_view key, const json& value,
                            std::string_view what) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
      r.Expected(key, what, value);
    return value.get<std::string>();
  }
  // A record's "name", read before its messages can carry it.
  std::string RecordName(const json& record, const std::string& at) {
    // A reader of its own, used only to fetch the name: its path cannot carry the name yet, and
    // CheckAllRead is left to the caller's next reader.
    JsonFieldReader r(record, kValues, host_, at + ".");
    const json* name = r.Take("name");
    if (!name) r.Fail("name", "missing");
    return NameIn(r, "name", *name, "a non-empty string");
  }
  // Gives paths such as states[2] "Run", so it needs the name already stored by DeclareState.
  std::string StatePath(size_t i) const {
    return Item("states", i) + " " + Quoted(c_.states_[i].name);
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
  // The declared parameter `key` names; fails when there is none.
  int ParameterIn(const JsonFieldReader& r, std::string_view key, const json& value,
                  std::string_view what) const {
    const std::string name = NameIn(r, key, value, what);
    const int index = c_.FindParameter(name);
    if (index < 0)
      r.Fail(key,
             "parameter " + Quoted(name) + " is not declared (declared: " + ParameterNames() + ")");
    return index;
  }

  void ParseParameter(const json& p, const std::string& at) {
    Parameter param;
    param.name = RecordName(p, at);
    JsonFieldReader r(p, kValues, host_, at + " " + Quoted(param.name) + ".");
    // RecordName has read it already, but each reader tracks its own keys, so this one must take
    // it too or CheckAllRead would refuse it.
    r.Take("name");
    // Looked up before this parameter is added, so a hit is an earlier one, of whatever type.
    if (c_.FindParameter(param.name) >= 0) r.Fail("name", "declared twice");
    const json* type = r.Take("type");
    if (!type) r.Fail("type", "missing (bool, float, int or trigger)");
    const std::string word = type->is_string() ? type->get<std::string>() : "";
    if (word == "bool")
      param.type = ParameterType::Bool;
    else if (word == "float")
      param.type = ParameterType::Float;
    else if (word == "int")
      param.type = ParameterType::Int;
    else if (word == "trigger")
      param.type = ParameterType::Trigger;
    else
      r.Expected("type", "bool, float, int or trigger", *type);
    // The default is read into the member of the declared type, the one Animator later uses for
    // it; the other members keep their initial values.
    switch (param.type) {
      case ParameterType::Bool:
        r.Field("default", param.defaultBool);
        break;
      case ParameterType::Float:
        r.Field("default", param.defaultFloat);
        break;
      case ParameterType::Int:
        r.Field("default", param.defaultInt);
        break;
      case ParameterType::Trigger:
        if (r.Take("default")) r.Fail("default", "a trigger has no default (it starts unset)");
        break;
    }
    r.CheckAllRead({});
    c_.parameters_.push_back(std::move(param));
  }

  // Stores only the name; ParseState fills in the rest once all names are known.
  void DeclareState(const json& s, const std::string& at) {
    State state;
    state.name = RecordName(s, at);
    if (state.name == "*")
      host_.Fail(at + ".name", "\"*\" stands for any state in transitions and cannot name one");
    if (c_.FindState(state.name) >= 0)
      host_.Fail(at + " " + Quoted(state.name) + ".name", "declared twice");
    c_.states_.push_back(std::move(state));
  }

  void ParseState(const json& s, State& state, const std::string& at) {
    JsonFieldReader r(s, kValues, host_, at + ".");
    r.Take("name");
    r.Field("length", state.length);
    // Animator::Tick divides by the length, so 0 is refused. The negated test also catches NaN.
    if (!(state.length > 0)) r.Expected("length", "a number of seconds above 0", s.at("length"));
    r.Field("speed", state.speed);
    // 0 is allowed and freezes the state's normalised time, so an exit time above 0 is then not
    // reached.
    if (!(state.speed >= 0)) r.Expected("speed", "a number not below 0", s.at("speed"));
    if (const json* p = r.Take("speedParameter")) {
      state.speedParameter = ParameterIn(r, "speedParameter", *p, "a float parameter's name");
      const Parameter& param = c_.parameters_[state.speedParameter];
      // StateSpeed reads only the float member of the value, so a parameter of another type would
      // give a wrong factor.
      if (param.type != ParameterType::Float)
        r.Fail("speedParameter", "parameter " + Quoted(param.name) + " is a " +
                                     TypeWord(param.type) + ", expected a float");
    }
    r.Field("loop", state.loop);
    const json* clip = r.Take("clip");
    // Records that the key was there, null included; CheckClips uses it to choose its wording.
    state.clipNamed = clip != nullptr;
    // Three cases: no key plays a clip named after the state, null leaves the clip empty so that
    // none is looked for, and a string must be non-empty.
    if (!clip)
      state.clip = state.name;
    else if (!clip->is_null())
      state.clip = NameIn(r, "clip", *clip, "a clip name, or null for none");
    if (const json* behaviours = r.Records("behaviours"))
      for (size_t i = 0; i < behaviours->size(); ++i)
        state.behaviours.push_back(
            ParseBehaviour((*behaviours)[i], at + "." + Item("behaviours", i)));
    r.CheckAllRead({});
  }

  std::unique_ptr<StateMachineBehaviour> ParseBehaviour(const json& b, const std::string& at) {
    // The type picks the fields: read it on its own, so the list of known fields a misspelt
    // one is told is the behaviour's.
    JsonFieldReader head(b, kValues, host_, at + ".");
    const json* type = head.Take("type");
    if (!type) head.Fail("type", "missing");
    if (!type->is_string()) head.Expected("type", "a state behaviour type name", *type);
    const auto& registry = StateMachineBehaviourRegistry::Global();
    std::unique_ptr<StateMachineBehaviour> behaviour = registry.Create(type->get<std::string>());
    if (!behaviour)
      head.Fail("type", "unknown state behaviour " + Quoted(type->get<std::string>()) +
                            " (registered: " + JoinQuoted(registry.Names()) + ")");
    // A fresh reader for the behaviour's own fields: Describe visits them with the reader as its
    // visitor, which fills them from the record. The other reader took "type", so CheckAllRead is
    // told here that it is known.
    JsonFieldReader fields(b, kValues, host_, at + ".");
    behaviour->Describe(fields);
    fields.CheckAllRead({"type"});
    return behaviour;
  }

  int StateIndex(const JsonFieldReader& r, const char* key, const json* value, bool allowAny) {
    if (!value) r.Fail(key, "missing");
    const std::string name =
        NameIn(r, key, *value, allowAny ? "a state name or \"*\"" : "a state name");
    // -1 stands for any state. It cannot be confused with an unknown name, since that throws
    // below.
    if (allowAny && name == "*") return -1;
    const int index = c_.FindState(name);
    if (index < 0)
      r.Fail(key, "no state named " + Quoted(name) + " (states: " + StateNames() + ")");
    return index;
  }

  void ParseTransition(const json& t, const std::string& at) {
    Transition tr;
    {
      // Both ends are read ahead with a separate reader, so later messages can show them, as in
      // transitions[0] (Idle -> Run).
      JsonFieldReader ends(t, kValues, host_, at + ".");
      tr.from = StateIndex(ends, "from", ends.Take("from"), true);
      tr.to = StateIndex(ends, "to", ends.Take("to"), false);
    }
    const std::string path = at + " (" +
                             (tr.from < 0 ? std::string("*") : c_.states_[tr.from].name) + " -> " +
                             c_.states_[tr.to].name + ")";
    JsonFieldReader r(t, kValues, host_, path + ".");
    r.Take("from");
    r.Take("to");
    r.Field("hasExitTime", tr.hasExitTime);
    if (t.contains("exitTime") && !tr.hasExitTime)
      r.Fail("exitTime", "set, but hasExitTime is not true, so it would never apply");
    r.Field("exitTime", tr.exitTime);
    if (!(tr.exitTime >= 0))
      r.Expected("exitTime", "a normalised time not below 0", t.at("exitTime"));
    r.Field("duration", tr.duration);
    // 0 means no cross-fade: Animator::fadeWeight is then 1 at once.
    if (!(tr.duration >= 0))
      r.Expected("duration", "a cross-fade in seconds, not below 0", t.at("duration"));
    r.Field("canTransitionToSelf", tr.canTransitionToSelf);
    // FindTransition looks at this flag only for any-state transitions; one from a named state to
    // itself fires regardless.
    if (t.contains("canTransitionToSelf") && tr.from >= 0)
      r.Fail("canTransitionToSelf", "only a transition from \"*\" can take it");
    if (const json* conditions = r.Records("conditions"))
      for (size_t i = 0; i < conditions->size(); ++i)
        tr.conditions.push_back(
            ParseCondition((*conditions)[i], path + "." + Item("conditions", i)));
    r.CheckAllRead({});
    if (tr.conditions.empty() && !tr.hasExitTime)
      host_.Fail(path, "needs conditions or an exit time, or it would fire on every frame");
    // The index this transition gets once it is pushed below. Each list keeps file order, which is
    // the order FindTransition tries it in, so the earlier of two fitting transitions in a list
    // wins.
    const int index = static_cast<int>(c_.transitions_.size());
    if (tr.from < 0)
      c_.anyState_.push_back(index);
    else
      c_.states_[tr.from].transitions.push_back(index);
    c_.transitions_.push_back(std::move(tr));
  }

  Condition ParseCondition(const json& c, const std::string& at) {
    JsonFieldReader r(c, kValues, host_, at + ".");
    Condition cond;
    const json* parameter = r.Take("parameter");
    if (!parameter) r.Fail("parameter", "missing");
    cond.parameter = ParameterIn(r, "parameter", *parameter, "a parameter name");
    const Parameter& param = c_.parameters_[cond.parameter];
    const json* m = r.Take("mode");
    if (!m) r.Fail("mode", "missing");
    const std::string mode = m->is_string() ? m->get<std::string>() : "";
    const char* allowed = "";
    // Text for the message only; ModeFits decides, so the two must be kept in step.
    switch (param.type) {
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
    // ok stays false both for an unknown word and for a known one that does not suit the type,
    // such as equals on a float.
    for (const auto& [word, value] : kModeWords) {
      if (mode != word) continue;
      cond.mode = value;
      ok = ModeFits(param.type, value);
    }
    if (!ok)
      r.Expected("mode",
                 std::string(allowed) + " for " + TypeWord(param.type) + " parameter " +
                     Quoted(param.name),
                 *m);
    // The rule works both ways: a numeric test needs a threshold, and a bool or trigger test may
    // not carry one.
    const bool numeric = param.type == ParameterType::Float || param.type == ParameterType::Int;
    const bool given = c.contains("threshold");
    if (numeric && !given) r.Fail("threshold", "missing (mode " + mode + " compares with it)");
    if (!numeric && given)
      r.Fail("threshold",
             "has no meaning for a " + std::string(TypeWord(param.type)) + " condition");
    // Ints keep a threshold of their own, so they are compared as whole numbers, without float
    // rounding.
    if (param.type == ParameterType::Float) r.Field("threshold", cond.threshold);
    if (param.type == ParameterType::Int) r.Field("threshold", cond.intThreshold);
    r.CheckAllRead({});
    return cond;
  }

  AnimatorController& c_;
  // Shared by the readers above, so their messages begin with the same prefix.
  JsonFieldReader::DataFileHost host_;
};

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& definition) {
  std::shared_ptr<AnimatorController> c(new AnimatorController());
  // If Run throws, the half-filled controller is released with c and the caller sees only the
  // exception.
  Parser(*c).Run(definition);
  c->source_ = definition;
  return c;
}

// Reports the first state, in file order, whose clip is not found, or returns an empty string when
// there is none.
std::string AnimatorController::CheckClips(const ClipLibrary& clips) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    const State& s = states_[i];
    if (s.clip.empty() || clips.Find(s.clip) >= 0) continue;
    const std::string at = "controller." + Item("states", i) + " " + Quoted(s.name) + ".clip: ";
    const std::string loaded = std::to_string(clips.size()) + " clips are loaded";
    if (s.clipNamed) return at + "no clip named " + Quoted(s.clip) + " (" + loaded + ")";
    // The state's name stands in for a clip nobody wrote: a state meant to stand still says so.
    return at + "no clip named " + Quoted(s.clip) +
           ", the state's name, which it plays when it names none (" + loaded +
           "; \"clip\": null plays none)";
  }
  return {};
}

// Linear search, -1 when absent. While parsing it sees only what has been added so far, which the
// duplicate check relies on.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Names are unique by DeclareState's check, so the first match is the only one.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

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
  return "?";
}

}  // namespace engine
