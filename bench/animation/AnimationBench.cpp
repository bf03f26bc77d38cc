// Cost of the animation phase for a crowd of characters, of building one (clone), and of
// setting parameters by name; heap allocations per frame are counted to show the phase
// allocates nothing in steady state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"

namespace {

using nlohmann::json;

// Counts seconds in its state into a float, like the game's timer behaviour.
struct Timer final : engine::StateMachineBehaviour {
  static constexpr const char* kTypeName = "BenchTimer";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override { v.Field("parameter", parameter); }
  void OnStateUpdate(engine::Animator& a) override {
    seconds += a.scene().time().deltaTime;
    a.SetFloat(parameter, seconds);
  }
  void OnStateExit(engine::Animator& a) override {
    seconds = 0;
    a.SetFloat(parameter, 0);
  }
  std::string parameter;
  float seconds = 0;
};

// The player's and helpers' state machine: idle / run / hold / run_hold, plus one-shot actions.
json CharacterController() {
  auto when = [](const char* p, const char* mode) {
    return json{{"parameter", p}, {"mode", mode}};
  };
  auto go = [](const char* from, const char* to, json conditions) {
    return json{{"from", from}, {"to", to}, {"conditions", std::move(conditions)}};
  };
  return {{"parameters",
           {{{"name", "run"}, {"type", "bool"}},
            {{"name", "holding"}, {"type", "bool"}},
            {{"name", "t"}, {"type", "float"}},
            {{"name", "jump"}, {"type", "trigger"}},
            {{"name", "dance"}, {"type", "trigger"}}}},
          {"states",
           {{{"name", "idle"}, {"behaviours", {{{"type", "BenchTimer"}, {"parameter", "t"}}}}},
            {{"name", "run"}, {"length", 0.7}},
            {{"name", "hold"}},
            {{"name", "run_hold"}, {"length", 0.7}},
            {{"name", "jump"}, {"length", 0.8}, {"loop", false}},
            {{"name", "dance"}, {"length", 2}, {"loop", false}}}},
          {"transitions",
           {go("*", "jump", {when("jump", "if")}),
            go("*", "dance", {when("dance", "if")}),
            {{"from", "jump"}, {"to", "idle"}, {"hasExitTime", true}},
            {{"from", "dance"}, {"to", "idle"}, {"hasExitTime", true}},
            go("idle", "run", {when("run", "if"), when("holding", "ifNot")}),
            go("idle", "hold", {when("holding", "if"), when("run", "ifNot")}),
            go("idle", "run_hold", {when("run", "if"), when("holding", "if")}),
            go("run", "idle", {when("run", "ifNot")}),
            go("run", "run_hold", {when("holding", "if")}),
            go("hold", "run_hold", {when("run", "if")}),
            go("hold", "idle", {when("holding", "ifNot")}),
            go("run_hold", "hold", {when("run", "ifNot")}),
            go("run_hold", "run", {when("holding", "ifNot")})}}};
}

void Register() {
  engine::RegisterAnimationComponents();
  engine::StateMachineBehaviourRegistry::Global().Register<Timer>();
}

// One frame of N characters whose "run" and "holding" flip now and then, as the game's do.
void BM_AnimationPhase(benchmark::State& state) {
  Register();
  engine::Scene scene;
  engine::GameObject* tmpl = scene.CreateDormantObject("Character");
  tmpl->AddComponent<engine::Animator>()->controller = CharacterController();
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i)
    animators.push_back(scene.Clone(*tmpl)->GetComponent<engine::Animator>());
  for (int i = 0; i < 10; ++i) scene.Step(1 / 60.0f);
  size_t frame = 0;
  size_t allocations = 0;
  for (auto _ : state) {
    const size_t before = island::bench::AllocationCount();
    ++frame;
    for (size_t i = 0; i < animators.size(); ++i) {
      animators[i]->SetFloat("speed", 1.0f);  // undeclared here, as on the game's characters
      // Each character changes something every 32 frames, staggered.
      const size_t phase = (frame + i) % 32;
      if (phase == 0) animators[i]->SetBool("run", (frame / 32 + i) % 2 == 0);
      if (phase == 8) animators[i]->SetBool("holding", (frame / 64 + i) % 2 == 0);
      if (phase == 16 && i % 7 == 0) animators[i]->SetTrigger("jump");
    }
    scene.Step(1 / 60.0f);
    allocations += island::bench::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  state.counters["animators"] =
      static_cast<double>(scene.Service<engine::AnimationSystem>().liveCount());
}
BENCHMARK(BM_AnimationPhase)->Arg(100)->Arg(1000)->Arg(10000);

// Building a character: cloning its template rebuilds the animator (definition parsed once,
// shared).
void BM_CloneAnimator(benchmark::State& state) {
  Register();
  engine::Scene scene;
  engine::GameObject* tmpl = scene.CreateDormantObject("Character");
  tmpl->AddComponent<engine::Animator>()->controller = CharacterController();
  std::vector<engine::GameObject*> made;
  for (auto _ : state) {
    made.push_back(scene.Clone(*tmpl));
    if (made.size() == 256) {
      state.PauseTiming();
      for (engine::GameObject* go : made) scene.Destroy(go);
      scene.Step(1 / 60.0f);
      made.clear();
      state.ResumeTiming();
    }
  }
  state.counters["controllers_parsed"] =
      static_cast<double>(scene.Service<engine::AnimationSystem>().controllerCount());
}
BENCHMARK(BM_CloneAnimator);

// What sharing saves: parsing and checking the same definition from scratch.
void BM_ParseController(benchmark::State& state) {
  Register();
  const json def = CharacterController();
  for (auto _ : state) benchmark::DoNotOptimize(engine::AnimatorController::Parse(def));
}
BENCHMARK(BM_ParseController);

// The game sets "run" and "holding" by name from its own updates.
void BM_SetBoolByName(benchmark::State& state) {
  Register();
  engine::Scene scene;
  engine::GameObject* go = scene.CreateObject("Character");
  engine::Animator* a = nullptr;
  {
    engine::Scene::ConstructionBatch batch(scene);
    a = go->AddComponent<engine::Animator>();
    a->controller = CharacterController();
  }
  bool on = false;
  for (auto _ : state) {
    a->SetBool("holding", on = !on);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetBoolByName);

}  // namespace
