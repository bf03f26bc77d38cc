/*
 * Checks how an animator controller written as JSON becomes states, parameters and behaviours, and
 * what happens when the JSON is wrong. Two small behaviour types are registered by name so that
 * the definitions can ask for them. Broken definitions go first through the parser, which throws,
 * and then through an Animator component, which must report the same text and log it once without
 * throwing. The other tests cover a definition that holds no state machine at all, and the copying
 * of JSON values into a behaviour's fields.
 */
#include "AnimationFixture.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

using nlohmann::json;

// A state behaviour with one field of each plain kind a definition can set.
struct Tuned final : StateMachineBehaviour {
  // Definitions select this behaviour with "type": "Tuned", so this string and the JSON literals
  // in the tests must change together.
  static constexpr const char* kTypeName = "Tuned";
  std::string_view TypeName() const override { return kTypeName; }
  bool flag = false;
  int count = 0;
  float rate = 1;
  // The defaults of name and rate differ from a plain empty or zero value, so the last test can
  // tell a field left alone from one that was cleared.
  std::string name = "unset";
  glm::vec3 offset{0};
  Color tint;
  std::vector<std::string> names;
  // The order of these calls shows in the output: the case with the unknown key "rat" expects the
  // known fields listed as flag, count, rate, name, offset, tint, names. Adding, renaming or
  // moving a field here means editing that message too.
  void Describe(FieldVisitor& v) override {
    v.Field("flag", flag);
    v.Field("count", count);
    v.Field("rate", rate);
    v.Field("name", name);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("names", names);
  }
};

// A state behaviour that names a scene object, which no controller may do.
struct Pointing final : StateMachineBehaviour {
  static constexpr const char* kTypeName = "Pointing";
  std::string_view TypeName() const override { return kTypeName; }
  Ref<GameObject> target;
  // Describing the reference is enough to provoke the error: a definition that gives "target" any
  // value, such as "Player", is expected to be refused at that key.
  void Describe(FieldVisitor& v) override { v.Field("target", target); }
};

// One definition and the error it must give. The definition has to be well-formed JSON, since the
// faults tested here lie in its content and not in its syntax.
struct BrokenCase {
  const char* definition;
  const char* message;  // the whole one-line message
};

TEST_F(AnimationTest, BrokenDefinitionsGiveOneLineErrorsNamingThePart) {
  // Must come before any parsing: without it the cases that use Tuned and Pointing would stop at
  // an unknown type and not reach the field errors they are about. The later test registers Tuned
  // again, so either test can run alone.
  StateMachineBehaviourRegistry::Global().Register<Tuned>();
  StateMachineBehaviourRegistry::Global().Register<Pointing>();
  // Messages start with a path to the faulty part. List items carry their index and then their
  // name if they have one, as in states[0] "idle", while a transition whose ends are both known
  // shows them, as in transitions[0] (a -> b). The number 18446744073709551615 is 2^64 - 1, which
  // a wrapping signed read would turn into -1, a value that fits 32 bits and would pass unnoticed.
  const BrokenCase cases[] = {
      {R"([1, 2])", "controller: expected an object, found an array of 2 items"},
      {R"({"parameters": []})",
       "controller.states: missing: a controller needs at least one state"},
      {R"({"states": []})", "controller.states: empty: a controller needs at least one state"},
      {R"({"states": [{"name": "idle"}], "transition": []})",
       "controller.transition: unknown field; known fields: parameters, defaultState, states, "
       "transitions"},
      {R"({"parameters": [{"name": "run", "type": "boolean"}], "states": [{"name": "idle"}]})",
       "controller.parameters[0] \"run\".type: expected bool, float, int or trigger, found "
       "a string \"boolean\""},
      {R"({"parameters": [{"name": "run", "type": "bool"}, {"name": "run", "type": "float"}], "states": [{"name": "a"}]})",
       "controller.parameters[1] \"run\".name: declared twice"},
      {R"({"parameters": [{"name": "level", "type": "int", "default": 1.5}], "states": [{"name": "a"}]})",
       "controller.parameters[0] \"level\".default: expected an integer, found 1.5"},
      {R"({"parameters": [{"name": "jump", "type": "trigger", "default": true}], "states": [{"name": "a"}]})",
       "controller.parameters[0] \"jump\".default: a trigger has no default (it starts unset)"},
      {R"({"states": [{"name": "idle"}, {"name": "idle"}]})",
       "controller.states[1] \"idle\".name: declared twice"},
      {R"({"states": [{"length": 1}]})", "controller.states[0].name: missing"},
      {R"({"states": [{"name": "idle", "clip": ""}]})",
       "controller.states[0] \"idle\".clip: expected a clip name, or null for none, found a "
       "string \"\""},
      {R"({"states": [{"name": "work", "length": 0}]})",
       "controller.states[0] \"work\".length: expected a number of seconds above 0, found 0"},
      {R"({"parameters": [{"name": "run", "type": "bool"}], "states": [{"name": "work", "speedParameter": "run"}]})",
       "controller.states[0] \"work\".speedParameter: parameter \"run\" is a bool, expected a "
       "float"},
      {R"({"states": [{"name": "idle"}], "defaultState": "run"})",
       "controller.defaultState: no state named \"run\" (states: \"idle\")"},
      {R"({"states": [{"name": "idle", "behaviours": [{"type": "Nope"}]}]})",
       "controller.states[0] \"idle\".behaviours[0].type: unknown state behaviour \"Nope\" "
       "(registered: "},
      {R"({"states": [{"name": "idle", "behaviours": [{"type": "Tuned", "count": "3"}]}]})",
       "controller.states[0] \"idle\".behaviours[0].count: expected an integer, found a string "
       "\"3\""},
      // Too large for a signed 64-bit read: it must not wrap round into a small integer.
      {R"({"states": [{"name": "idle", "behaviours": [{"type": "Tuned", "count": 18446744073709551615}]}]})",
       "controller.states[0] \"idle\".behaviours[0].count: expected an integer that fits 32 "
       "bits, found 18446744073709551615"},
      // A long value is cut for the message on a character boundary, never inside one.
      {R"({"states": [{"name": "idle", "behaviours": [{"type": "Tuned", "names": "ééééééééééééééééééééééééééééééé"}]}]})",
       "controller.states[0] \"idle\".behaviours[0].names: expected an array of strings, found a "
       "string \"éééééééééééééééééé...\""},
      {R"({"states": [{"name": "idle", "behaviours": [{"type": "Pointing", "target": "Player"}]}]})",
       "controller.states[0] \"idle\".behaviours[0].target: a state behaviour cannot refer to "
       "scene "
       "objects"},
      {R"({"parameters": [{"name": "level", "type": "int", "default": 18446744073709551615}], "states": [{"name": "a"}]})",
       "controller.parameters[0] \"level\".default: expected an integer that fits 32 bits, found "
       "18446744073709551615"},
      {R"({"states": [{"name": "idle", "behaviours": [{"type": "Tuned", "rat": 2}]}]})",
       "controller.states[0] \"idle\".behaviours[0].rat: unknown field; known fields: flag, "
       "count, rate, name, offset, tint, names"},
      {R"({"states": [{"name": "idle"}], "transitions": [{"from": "idle", "to": "run", "hasExitTime": true}]})",
       "controller.transitions[0].to: no state named \"run\" (states: \"idle\")"},
      {R"({"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b"}]})",
       "controller.transitions[0] (a -> b): needs conditions or an exit time, or it would fire on "
       "every frame"},
      {R"({"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b", "exitTime": 0.5}]})",
       "controller.transitions[0] (a -> b).exitTime: set, but hasExitTime is not true, so it would "
       "never apply"},
      {R"({"parameters": [{"name": "run", "type": "bool"}], "states": [{"name": "a"}, {"name": "b"}],
           "transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "runn", "mode": "if"}]}]})",
       "controller.transitions[0] (a -> b).conditions[0].parameter: parameter \"runn\" is not "
       "declared (declared: \"run\")"},
      {R"({"parameters": [{"name": "speed", "type": "float"}], "states": [{"name": "a"}, {"name": "b"}],
           "transitions": [{"from": "*", "to": "b", "conditions": [{"parameter": "speed", "mode": "equals", "threshold": 1}]}]})",
       "controller.transitions[0] (* -> b).conditions[0].mode: expected greater or less for float "
       "parameter \"speed\", found a string \"equals\""},
      {R"({"parameters": [{"name": "level", "type": "int"}], "states": [{"name": "a"}, {"name": "b"}],
           "transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "level", "mode": "greater"}]}]})",
       "controller.transitions[0] (a -> b).conditions[0].threshold: missing (mode greater compares "
       "with it)"},
      {R"({"states": [{"name": "a"}, {"name": "b"}],
           "transitions": [{"from": "a", "to": "b", "hasExitTime": true, "canTransitionToSelf": true}]})",
       "controller.transitions[0] (a -> b).canTransitionToSelf: only a transition from \"*\" can "
       "take it"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.definition);
    // Stands outside the try block, so a syntax slip in a case escapes as a parse error and is not
    // mistaken for the controller's own message.
    const json def = json::parse(c.definition);
    // Stays empty if the definition is accepted, and the prefix check below then fails, so no
    // separate failure call is needed after Parse.
    std::string message;
    try {
      // Only the throw matters, so the result is dropped. An exception of a type other than
      // std::invalid_argument is not caught here and fails the test.
      AnimatorController::Parse(def);
    } catch (const std::invalid_argument& e) {
      message = e.what();
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The case for "Nope" needs that: its expected text stops at "(registered: " because the names
    // that follow depend on what else has been registered.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
    // The component says the same to a loader, and stays idle when created anyway.
    LogCapture log;
    // The log capture is made anew for each case and before the component, so the single line
    // expected below covers creation and validation together and nothing from earlier cases.
    Animator* a = Make(def, "broken");
    EXPECT_EQ(a->Validate(), message);
    // An assertion rather than an expectation, because the next checks index the first line. A
    // failure here also ends the loop, leaving later cases untried.
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    // Compares with the full text caught from Parse, not the table's prefix, so the two paths may
    // not differ even in the part the table leaves out.
    EXPECT_EQ(log.lines()[0].text, "Animator on \"broken\": " + message + "; it stays idle");
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_EQ(a->definition(), nullptr);
    // Nothing is checked afterwards: the point is that a frame can pass with an animator that has
    // no definition.
    Step();
  }
}

TEST_F(AnimationTest, EmptyControllerIsNoStateMachine) {
  // JSON null and an empty object both count as having no controller. An object with any content
  // is held to the full rules: {"parameters": []} in the table above is an error for its missing
  // states.
  for (const json& def : {json(nullptr), json::object()}) {
    Animator* a = Make(def);
    // An empty string means there is no problem to report, so having no definition is not itself
    // an error.
    EXPECT_EQ(a->Validate(), "");
    EXPECT_EQ(a->definition(), nullptr);
    Step();
    EXPECT_EQ(a->currentStateName(), "");
  }
}

TEST_F(AnimationTest, StateBehaviourFieldsComeFromTheDefinition) {
  StateMachineBehaviourRegistry::Global().Register<Tuned>();
  // The first behaviour sets all seven fields and the second sets none, so one parse shows both
  // the reading of values and the defaults.
  const auto c = AnimatorController::Parse(json::parse(R"({
    "states": [{ "name": "idle", "behaviours": [
      { "type": "Tuned", "flag": true, "count": -2, "rate": 0.25, "name": "run",
        "offset": [1, 2, 3], "tint": "#FF000080", "names": ["a", "b"] },
      { "type": "Tuned" } ] }] })"));
  ASSERT_EQ(c->states()[0].behaviours.size(), 2u);
  // The cast is unchecked and relies on the "type" given in the JSON. It yields a reference to the
  // behaviour the parsed controller refers to, not a copy.
  const auto& t = static_cast<const Tuned&>(*c->states()[0].behaviours[0]);
  EXPECT_TRUE(t.flag);
  EXPECT_EQ(t.count, -2);
  EXPECT_FLOAT_EQ(t.rate, 0.25f);
  EXPECT_EQ(t.name, "run");
  EXPECT_EQ(t.offset, glm::vec3(1, 2, 3));
  // The hex digits are read in pairs as red, green, blue and alpha: FF is 255, 00 is 0 twice, and
  // 80 is 128.
  EXPECT_EQ(t.tint, Color::FromBytes(255, 0, 0, 128));
  EXPECT_EQ(t.names, (std::vector<std::string>{"a", "b"}));
  // The second entry must be an object of its own: if it shared one with the first, name would
  // read "run" and rate 0.25 here.
  const auto& d = static_cast<const Tuned&>(*c->states()[0].behaviours[1]);
  EXPECT_EQ(d.name, "unset");  // absent keys keep the defaults
  EXPECT_FLOAT_EQ(d.rate, 1);
}

}  // namespace
}  // namespace engine::test
