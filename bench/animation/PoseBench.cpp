// Posing a crowd: every character's skeleton from its animator (clips sampled at the state's
// time, cross-fades after transitions), as the scene drawer does once per frame. Heap
// allocations per frame are counted to show posing allocates nothing in steady state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <glm/mat4x4.hpp>
#include <new>
#include <nlohmann/json.hpp>

#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CharacterPoser.h"
#include "engine/core/Scene.h"
#include "game/GameComponents.h"
#include "game/art/CharacterRigs.h"

namespace {

// The helpers' state machine, as the game's template has it.
nlohmann::json HelperController() {
  std::ifstream in(std::string(ISLAND_ASSET_DIR) + "/templates/Helper.json");
  const nlohmann::json helper = nlohmann::json::parse(in);
  for (const auto& c : helper["components"])
    if (c["type"] == "Animator") return c["controller"];
  return {};
}

void BM_PoseCharacters(benchmark::State& state) {
  island::RegisterGameComponents();
  static const island::CharacterRigs rigs(std::string(ISLAND_ASSET_DIR) + "/clips");
  engine::CharacterPoser poser(island::CharacterRigs::Humanoid(), rigs.clips());
  engine::Scene scene;
  engine::GameObject* tmpl = scene.CreateDormantObject("Helper");
  tmpl->AddComponent<engine::Animator>()->controller = HelperController();
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i)
    animators.push_back(scene.Clone(*tmpl)->GetComponent<engine::Animator>());
  std::vector<glm::mat4> joints(island::CharacterRigs::Humanoid().size());
  size_t frame = 0, allocations = 0, fading = 0;
  auto step = [&] {
    ++frame;
    // Runs and stops staggered, so a share of the crowd is always cross-fading.
    for (size_t i = 0; i < animators.size(); ++i) {
      const size_t phase = (frame + i * 7) % 90;
      if (phase == 0) animators[i]->SetBool("run", (frame / 90 + i) % 2 == 0);
      if (phase == 45) animators[i]->SetBool("holding", (frame / 180 + i) % 2 == 0);
    }
    scene.Step(1 / 60.0f);
  };
  for (int i = 0; i < 200; ++i) step();
  for (engine::Animator* a : animators) poser.Pose(a, joints);  // resolve the clips once
  for (auto _ : state) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
    const size_t before = island::bench::AllocationCount();
    for (engine::Animator* a : animators) {
      poser.Pose(a, joints);
      benchmark::DoNotOptimize(joints.data());
    }
    allocations += island::bench::AllocationCount() - before;
    for (engine::Animator* a : animators) fading += a->fadeFromState() >= 0 ? 1 : 0;
  }
  state.counters["characters"] = double(animators.size());
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["fading_share"] =
      double(fading) / double(state.iterations()) / double(animators.size());
}
BENCHMARK(BM_PoseCharacters)->Arg(200)->Unit(benchmark::kMicrosecond);

// Reading the game's clip files, as every run does before its scene loads (a headless one too:
// the scene's animators are checked against them).
void BM_LoadGameClips(benchmark::State& state) {
  for (auto _ : state) {
    const island::CharacterRigs rigs(std::string(ISLAND_ASSET_DIR) + "/clips");
    benchmark::DoNotOptimize(rigs.clips().size());
  }
}
BENCHMARK(BM_LoadGameClips)->Unit(benchmark::kMillisecond);

}  // namespace
