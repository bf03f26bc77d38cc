/*
 * Steps animators in a scene and checks the rules of their state machine: when transitions fire,
 * when triggers clear, in what order behaviours are called and which animators take part in a
 * frame. Controllers are written as JSON, parameters are set between frames, and the state is read
 * after stepping, since setting a parameter alone moves nothing. Times can be worked out by hand
 * from the default frame of 0.125 s, which binary floats hold exactly. The state log and the
 * targets of StopOthers are shared by the whole process, so they have to be cleared or set before
 * a test relies on them.
 */
#include <functional>

#include "AnimationFixture.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

using nlohmann::json;

// idle -> next on one condition over one parameter.
json OneCondition(const json& parameter, const json& condition) {
  // Spelling out json::array keeps the lists of one element arrays, where plain braces could be
  // taken for a copy of the element or for an object.
  return {{"parameters", json::array({parameter})},
          {"states", json::array({{{"name", "idle"}}, {{"name", "next"}}})},
          {"transitions",
           json::array(
               {{{"from", "idle"}, {"to", "next"}, {"conditions", json::array({condition})}}})}};
}

struct ConditionCase {
  const char* what;
  json parameter;
  json condition;
  // Runs after the animator is created and before its first frame, so a case can override the
  // defaults of its parameter.
  std::function<void(Animator&)> set;
  bool moves;
};

// Each mode is tried on both sides of its condition. Comparisons are strict: a float of exactly 2
// is not greater than 2, and 2.01 is.
TEST_F(AnimationTest, TransitionsFollowTheirConditions) {
  const json b = {{"name", "p"}, {"type", "bool"}};
  // The defaults decide the cases that set nothing: 0.5 is already less than 1, and the int's 3
  // equals the threshold of 3.
  const json f = {{"name", "p"}, {"type", "float"}, {"default", 0.5}};
  const json i = {{"name", "p"}, {"type", "int"}, {"default", 3}};
  const json t = {{"name", "p"}, {"type", "trigger"}};
  auto cond = [](const char* mode) { return json{{"parameter", "p"}, {"mode", mode}}; };
  auto numeric = [](const char* mode, const json& threshold) {
    return json{{"parameter", "p"}, {"mode", mode}, {"threshold", threshold}};
  };
  auto nothing = [](Animator&) {};
  const ConditionCase cases[] = {
      {"bool if, unset", b, cond("if"), nothing, false},
      {"bool if, set", b, cond("if"), [](Animator& a) { a.SetBool("p", true); }, true},
      {"bool ifNot, default", b, cond("ifNot"), nothing, true},
      {"bool ifNot, set", b, cond("ifNot"), [](Animator& a) { a.SetBool("p", true); }, false},
      {"float greater, at the threshold", f, numeric("greater", 2.0),
       [](Animator& a) { a.SetFloat("p", 2); }, false},
      {"float greater, above", f, numeric("greater", 2.0),
       [](Animator& a) { a.SetFloat("p", 2.01f); }, true},
      {"float less, default below", f, numeric("less", 1.0), nothing, true},
      {"float less, raised", f, numeric("less", 1.0), [](Animator& a) { a.SetFloat("p", 1); },
       false},
      {"int greater, default", i, numeric("greater", 3), nothing, false},
      {"int greater, raised", i, numeric("greater", 3), [](Animator& a) { a.SetInteger("p", 4); },
       true},
      {"int less", i, numeric("less", 3), [](Animator& a) { a.SetInteger("p", 2); }, true},
      {"int equals, default", i, numeric("equals", 3), nothing, true},
      {"int equals, changed", i, numeric("equals", 3), [](Animator& a) { a.SetInteger("p", -3); },
       false},
      {"int notEqual, default", i, numeric("notEqual", 3), nothing, false},
      {"int notEqual, changed", i, numeric("notEqual", 3),
       [](Animator& a) { a.SetInteger("p", 0); }, true},
      {"trigger, unset", t, cond("if"), nothing, false},
      {"trigger, set", t, cond("if"), [](Animator& a) { a.SetTrigger("p"); }, true},
      {"trigger, set then reset", t, cond("if"),
       [](Animator& a) {
         // No frame runs between the two calls, so the transition never sees the trigger set.
         a.SetTrigger("p");
         a.ResetTrigger("p");
       },
       false},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Animator* a = Make(OneCondition(c.parameter, c.condition));
    EXPECT_EQ(a->currentStateName(), "idle");  // readable from creation on
    c.set(*a);
    // One frame is enough: it enters idle and can already take a transition out of it.
    Step();
    EXPECT_EQ(a->currentStateName(), c.moves ? "next" : "idle");
  }
}

// Both a -> b and b -> c hold in the first frame, yet only the first is taken. The any-state
// transition comes last in the list and still wins, so its precedence does not come from its
// position.
TEST_F(AnimationTest, TakesOneTransitionPerFrameAnyStateFirst) {
  Animator* a = Make(
      {{"parameters", {{{"name", "go"}, {"type", "bool"}}, {{"name", "hit"}, {"type", "bool"}}}},
       {"states", {{{"name", "a"}}, {{"name", "b"}}, {{"name", "c"}}, {{"name", "hurt"}}}},
       {"transitions",
        {{{"from", "a"}, {"to", "b"}, {"conditions", {{{"parameter", "go"}, {"mode", "if"}}}}},
         {{"from", "b"}, {"to", "c"}, {"conditions", {{{"parameter", "go"}, {"mode", "if"}}}}},
         {{"from", "*"},
          {"to", "hurt"},
          {"conditions", {{{"parameter", "hit"}, {"mode", "if"}}}}}}}});
  a->SetBool("go", true);
  Step();
  EXPECT_EQ(a->currentStateName(), "b");
  a->SetBool("hit", true);  // both b -> c and * -> hurt hold: the any-state one wins
  Step();
  EXPECT_EQ(a->currentStateName(), "hurt");
  Step(3);  // "*" does not re-enter the state it is in, so hurt stays entered once
  EXPECT_EQ(a->currentStateName(), "hurt");
  // The state was entered at time 0 and three frames have passed. Had it been entered again on the
  // way, the time would be shorter than 0.375.
  EXPECT_FLOAT_EQ(a->currentStateTime(), 3 * 0.125f);
}

// The wave is listed first, so defaultState is needed to begin with the jump. At rate 2 and length
// 0.5, a frame moves the jump on by 0.125 * 2 / 0.5 = 0.5 of its length. The wave has length 1, so
// its normalised time equals its seconds.
TEST_F(AnimationTest, ExitTimeWaitsForNormalisedTime) {
  // A one-shot jump of 0.5 s at double speed leaves after 0.25 s; a looping wave leaves
  // only when its pass comes round to 0.5 with the bool set.
  Animator* a =
      Make({{"parameters",
             {{{"name", "rate"}, {"type", "float"}, {"default", 2}},
              {{"name", "stop"}, {"type", "bool"}}}},
            {"defaultState", "jump"},
            {"states",
             {{{"name", "wave"}, {"length", 1}},
              {{"name", "jump"}, {"length", 0.5}, {"loop", false}, {"speedParameter", "rate"}},
              {{"name", "rest"}}}},
            {"transitions",
             {{{"from", "jump"}, {"to", "wave"}, {"hasExitTime", true}, {"exitTime", 1}},
              {{"from", "wave"},
               {"to", "rest"},
               {"hasExitTime", true},
               {"exitTime", 0.5},
               {"conditions", {{{"parameter", "stop"}, {"mode", "if"}}}}}}}});
  Step();  // entered, time 0
  EXPECT_EQ(a->currentStateName(), "jump");
  Step();
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
  EXPECT_EQ(a->currentStateName(), "jump");
  // Reaches 1.0, the exit time, and enters the wave at time 0.
  Step();
  EXPECT_EQ(a->currentStateName(), "wave");
  // Passing the exit time without the condition does not store up an exit: setting the bool later
  // has to wait for the next pass.
  Step(5);  // wave at 0.625: crossed 0.5 while "stop" was off
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.625f);
  a->SetBool("stop", true);
  Step(6);  // 1.375: not yet round to 1.5
  EXPECT_EQ(a->currentStateName(), "wave");
  // Comes to 1.5, the same point of the second pass, and now the bool is set.
  Step();
  EXPECT_EQ(a->currentStateName(), "rest");
}

TEST_F(AnimationTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  Animator* a =
      Make({{"parameters",
             {{{"name", "jump"}, {"type", "trigger"}}, {{"name", "dance"}, {"type", "trigger"}}}},
            {"states", {{{"name", "idle"}}, {{"name", "jump"}, {"length", 0.25}, {"loop", false}}}},
            {"transitions",
             {{{"from", "idle"},
               {"to", "jump"},
               {"conditions", {{{"parameter", "jump"}, {"mode", "if"}}}}},
              {{"from", "jump"}, {"to", "idle"}, {"hasExitTime", true}}}}});
  a->SetTrigger("jump");
  a->SetTrigger("dance");  // nothing tests it, so it stays set
  Step();
  EXPECT_EQ(a->currentStateName(), "jump");
  // GetBool reads triggers too. Only the trigger named in the conditions of the transition taken
  // is cleared.
  EXPECT_FALSE(a->GetBool("jump"));
  EXPECT_TRUE(a->GetBool("dance"));
  // The jump lasts 0.25 s, which is two frames after the one that enters it.
  Step(3);  // back to idle, and no second jump
  EXPECT_EQ(a->currentStateName(), "idle");
  // A trigger left set by mistake would start another jump within these frames.
  Step(4);
  EXPECT_EQ(a->currentStateName(), "idle");
  a->SetTrigger("jump");
  Step();
  EXPECT_EQ(a->currentStateName(), "jump");
}

// The run state has two behaviours, so the log also shows the order among behaviours of one state.
TEST_F(AnimationTest, StateBehavioursRunExitBeforeEnterThenUpdate) {
  Animator* a =
      Make({{"parameters", {{{"name", "run"}, {"type", "bool"}}}},
            {"states",
             {{{"name", "idle"}, {"behaviours", {{{"type", "LogState"}, {"label", "idle"}}}}},
              {{"name", "run"},
               {"behaviours",
                {{{"type", "LogState"}, {"label", "run1"}},
                 {{"type", "LogState"}, {"label", "run2"}}}}}}},
            {"transitions",
             {{{"from", "idle"},
               {"to", "run"},
               {"conditions", {{{"parameter", "run"}, {"mode", "if"}}}}},
              {{"from", "run"},
               {"to", "idle"},
               {"conditions", {{{"parameter", "run"}, {"mode", "ifNot"}}}}}}}});
  EXPECT_TRUE(StateLog().empty());  // nothing runs before the first animation phase
  Step(2);
  a->SetBool("run", true);
  Step();
  a->SetBool("run", false);
  Step();
  // Frames 1 and 2 give the first three entries. Frame 3 holds the whole change: idle exits
  // without another update, both run behaviours enter, then both update. Behaviours of a state are
  // called in the order of the definition, and each kind of call finishes for all of them before
  // the next kind starts.
  const std::vector<std::string> expected = {
      "idle:Enter",  "idle:Update", "idle:Update", "idle:Exit", "run1:Enter", "run2:Enter",
      "run1:Update", "run2:Update", "run1:Exit",   "run2:Exit", "idle:Enter", "idle:Update"};
  EXPECT_EQ(StateLog(), expected);
}

// Both animators get the same definition, so separate totals show that each has its own instance
// of the counting behaviour.
TEST_F(AnimationTest, StateTimerCountsPerAnimatorAndRestartsOnReentry) {
  const json def = {
      {"parameters", {{{"name", "work"}, {"type", "bool"}}, {{"name", "t"}, {"type", "float"}}}},
      {"states",
       {{{"name", "idle"}},
        {{"name", "work"}, {"behaviours", {{{"type", "CountSeconds"}, {"parameter", "t"}}}}}}},
      {"transitions",
       {{{"from", "idle"},
         {"to", "work"},
         {"conditions", {{{"parameter", "work"}, {"mode", "if"}}}}},
        {{"from", "work"},
         {"to", "idle"},
         {"conditions", {{{"parameter", "work"}, {"mode", "ifNot"}}}}}}}};
  Animator* a = Make(def, "a");
  Animator* b = Make(def, "b");
  a->SetBool("work", true);
  b->SetBool("work", true);
  Step(4);  // both work since the first frame: 4 updates
  b->SetBool("work", false);
  Step();  // b leaves: cleared on exit
  // Five frames in work give a 0.625 s, while b has been back in idle for one frame.
  EXPECT_FLOAT_EQ(a->GetFloat("t"), 5 * 0.125f);
  EXPECT_FLOAT_EQ(b->GetFloat("t"), 0);
  b->SetBool("work", true);
  Step(2);
  // Two frames after coming back b has 0.25 s, whereas a, which never left, has 7 * 0.125 = 0.875
  // s.
  EXPECT_FLOAT_EQ(b->GetFloat("t"), 2 * 0.125f);  // counts from zero the second time
  EXPECT_FLOAT_EQ(a->GetFloat("t"), 7 * 0.125f);
}

// Repeated wrong calls give one report for each animator and parameter, so a mistake made every
// frame does not flood the log. Another animator with the same mistake gets its own report.
TEST_F(AnimationTest, UnknownOrMistypedParameterIsIgnoredAndReportedOnce) {
  Animator* worker = Make({{"parameters", {{{"name", "speed"}, {"type", "float"}, {"default", 1}}}},
                           {"states", {{{"name", "work"}}}}},
                          "worker");
  Animator* other =
      Make({{"parameters", json::array()}, {"states", {{{"name", "work"}}}}}, "other");
  GameObject* off = scene.CreateObject("off");
  // Switched off before the animator is added, because adding it to an active object would create
  // it at once.
  off->SetActive(false);
  auto* asleep = off->AddComponent<Animator>();  // never created while its object is off
  asleep->controller = {{"parameters", {{{"name", "run"}, {"type", "bool"}}}},
                        {"states", {{{"name", "idle"}}}}};
  LogCapture log;
  worker->SetBool("run", true);
  worker->SetBool("run", false);
  EXPECT_FALSE(worker->GetBool("run"));
  worker->SetTrigger("speed");  // a float, not a trigger
  worker->SetTrigger("speed");
  other->SetBool("run", true);
  // The controller does declare "run", so the report is about the animator not being created, not
  // about the name.
  asleep->SetBool("run", true);
  EXPECT_FALSE(worker->HasParameter("run"));
  EXPECT_TRUE(worker->HasParameter("speed"));
  Step();
  const std::string err = log.text();
  // The mistyped SetTrigger calls have left the float at its default of 1.
  EXPECT_FLOAT_EQ(worker->GetFloat("speed"), 1);
  EXPECT_EQ(worker->currentStateName(), "work");
#ifndef NDEBUG
  // Reports are expected only in builds without NDEBUG. With it the calls are still ignored, but
  // nothing is logged.
  EXPECT_EQ(log.Count("\"worker\": no parameter \"run\""), 1) << err;
  EXPECT_EQ(log.Count("\"worker\": parameter \"speed\" is a float, not a trigger"), 1) << err;
  EXPECT_EQ(log.Count("\"other\": no parameter \"run\""), 1) << err;
  EXPECT_EQ(log.Count("\"off\": not created yet"), 1) << err;
#else
  EXPECT_EQ(err, "");
#endif
}

TEST_F(AnimationTest, ClonesRunTheirOwnStateFromDefaults) {
  // The dormant object serves as a template: its animator holds the definition, and the clone made
  // from it is the one that runs.
  GameObject* tmpl = scene.CreateDormantObject("Worker");
  auto* source = tmpl->AddComponent<Animator>();
  source->controller = {
      {"parameters", {{{"name", "run"}, {"type", "bool"}}, {{"name", "t"}, {"type", "float"}}}},
      {"states",
       {{{"name", "idle"}},
        {{"name", "run"}, {"behaviours", {{{"type", "CountSeconds"}, {"parameter", "t"}}}}}}},
      {"transitions",
       {{{"from", "idle"},
         {"to", "run"},
         {"conditions", {{{"parameter", "run"}, {"mode", "if"}}}}}}}};
  Animator* one = scene.Clone(*tmpl)->GetComponent<Animator>();
  one->SetBool("run", true);
  Step(3);
  // A clone of a running animator copies its definition, not its state.
  Animator* two = scene.Clone(one->gameObject())->GetComponent<Animator>();
  EXPECT_FALSE(two->GetBool("run"));
  EXPECT_EQ(two->currentStateName(), "idle");
  Step(2);
  EXPECT_EQ(one->currentStateName(), "run");
  // Three frames before the second clone and two after it make five, so cloning did not disturb
  // the original's timer.
  EXPECT_FLOAT_EQ(one->GetFloat("t"), 5 * 0.125f);
  EXPECT_EQ(two->currentStateName(), "idle");
  EXPECT_FLOAT_EQ(two->GetFloat("t"), 0);
  two->SetBool("run", true);
  Step();
  EXPECT_FLOAT_EQ(two->GetFloat("t"), 0.125f);
  EXPECT_FLOAT_EQ(one->GetFloat("t"), 6 * 0.125f);
  // The template and both clones share one parsed controller. Anything that changes while running,
  // such as parameters, current state or seconds counted, must therefore be kept per animator and
  // not in the controller.
  EXPECT_EQ(scene.Service<AnimationSystem>().controllerCount(), 1u);  // parsed once for all
}

// Sets "run" from its per-frame update and records the state seen in the late update.
struct RunsAndLooks : Behaviour {
  static constexpr const char* kTypeName = "RunsAndLooks";
  std::string_view TypeName() const override { return kTypeName; }
  // Has to be set before the first frame, since both callbacks use it without a check.
  Animator* animator = nullptr;
  std::string seenLate;
  void OnUpdate() override { animator->SetBool("run", true); }
  void OnLateUpdate() override { seenLate = animator->currentStateName(); }
};

TEST_F(AnimationTest, RunsBetweenUpdateAndLateUpdateWhileEnabled) {
  Animator* a = Make({{"parameters", {{{"name", "run"}, {"type", "bool"}}}},
                      {"states", {{{"name", "idle"}}, {{"name", "run"}}}},
                      {"transitions",
                       {{{"from", "idle"},
                         {"to", "run"},
                         {"conditions", {{{"parameter", "run"}, {"mode", "if"}}}}}}}});
  // Sits on the same object as the animator, yet its two callbacks fall on either side of the
  // animation phase.
  auto* b = a->gameObject().AddComponent<RunsAndLooks>();
  b->animator = a;
  Step();  // update sets "run", the animation phase moves, the late update sees it
  EXPECT_EQ(b->seenLate, "run");
  auto& world = scene.Service<AnimationSystem>();
  EXPECT_EQ(world.liveCount(), 1u);
  a->SetEnabled(false);  // paused where it is
  EXPECT_EQ(world.liveCount(), 0u);
  Step(4);
  // The time is still 0 from the entering frame, as the four frames passed while it was disabled.
  EXPECT_FLOAT_EQ(a->currentStateTime(), 0);
  a->SetEnabled(true);
  Step(2);
  // Two frames give 0.25 because the state goes on from where it stopped. Entering it afresh would
  // spend the first frame at time 0 and end at 0.125.
  EXPECT_FLOAT_EQ(a->currentStateTime(), 0.25f);
}

// On entering its state, switches another animator off and destroys a third.
struct StopOthers final : StateMachineBehaviour {
  static constexpr const char* kTypeName = "StopOthers";
  std::string_view TypeName() const override { return kTypeName; }
  // A definition cannot refer to scene objects, so the targets are passed through statics. Both
  // must be set before the state is entered, as OnStateEnter uses them unchecked.
  static inline Animator* disable = nullptr;
  static inline Animator* destroy = nullptr;
  void OnStateEnter(Animator& a) override {
    disable->SetEnabled(false);
    a.scene().Destroy(&destroy->gameObject());
  }
};

TEST_F(AnimationTest, AnimatorsStoppedDuringThePhaseAreSkipped) {
  StateMachineBehaviourRegistry::Global().Register<StopOthers>();
  const json plain = {
      {"states", {{{"name", "idle"}, {"behaviours", {{{"type", "LogState"}, {"label", "x"}}}}}}}};
  // Made first so that it runs first in the phase: its enter call then stops the other two before
  // their own turn in the same frame.
  Make({{"states", {{{"name", "boss"}, {"behaviours", {{{"type", "StopOthers"}}}}}}}}, "boss");
  StopOthers::disable = Make(plain, "disabled");
  StopOthers::destroy = Make(plain, "destroyed");
  Animator* survivor = Make(plain, "survivor");
  Step();
  // The destroyed one still runs this frame (destruction is at its end); the disabled one never
  // does.
  EXPECT_EQ(StateLog(), (std::vector<std::string>{"x:Enter", "x:Update", "x:Enter", "x:Update"}));
  Step();
  // The boss and the survivor are left: disabling took one animator out of the count and
  // destruction the other.
  EXPECT_EQ(scene.Service<AnimationSystem>().liveCount(), 2u);
  // Entered in the first frame and advanced by the second, so the removals around it cost the
  // survivor no frame.
  EXPECT_FLOAT_EQ(survivor->currentStateTime(), 0.125f);
}

}  // namespace
}  // namespace engine::test
