#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/HelperManager.h"
#include "game/world/ProductionManager.h"
#include "tests/game/fixture/GameWorld.h"

namespace {

using island::testing::GameWorld;

// Every palm and factory spot of the island, by store key.
constexpr const char* kProductionSpots[] = {"coconut-0",  "factory-1",  "coconut-2",  "coconut-3",
                                            "factory-4",  "coconut-6",  "factory-7",  "coconut-9",
                                            "coconut-10", "coconut-11", "coconut-12", "coconut-13",
                                            "coconut-14", "coconut-15", "coconut-16"};
constexpr const char* kOtherSpots[] = {"home-5", "robinsons-8"};

// One frame of the whole island (game logic, physics, navigation, animation) with the given
// number of helpers working every palm and factory, after a minute of play has filled the world.
void IslandFrameWithHelpers(benchmark::State& state, int helpers) {
  GameWorld world;
  world.preferences().SetInt("helper_hire_level", 10);  // nine helpers, the most one hires
  for (const char* key : kProductionSpots) world.preferences().SetInt(key, 1);
  world.LoadIsland();
  world.Step();
  // The rest added the way a hire adds one (a stored level stops at 10).
  for (int i = 9; i < helpers; ++i)
    island::HelperManager::Instance()->OnUpgrade(island::UpgradeType::HelperHire);
  world.Run(60);
  if (island::HelperManager::Instance()->helperCount() != helpers)
    state.SkipWithError("not all helpers hired");
  for (auto _ : state) world.Step();
  state.counters["helpers"] = island::HelperManager::Instance()->helperCount();
  state.counters["targets_listed"] =
      static_cast<double>(island::ProductionManager::Instance()->handedOut().size());
}
void BM_IslandFrameWith50Helpers(benchmark::State& state) { IslandFrameWithHelpers(state, 50); }
void BM_IslandFrameWith200Helpers(benchmark::State& state) { IslandFrameWithHelpers(state, 200); }
// A fixed number of frames, so that two builds are timed on the same stretch of play (and a
// profiler's count is for exactly these frames).
BENCHMARK(BM_IslandFrameWith50Helpers)->Unit(benchmark::kMillisecond)->Iterations(6000);
BENCHMARK(BM_IslandFrameWith200Helpers)->Unit(benchmark::kMillisecond)->Iterations(3000);

// Late in the game: every spot bought, nine helpers, ten minutes of play behind it. Run the old
// way (0: Bullet's contact manifolds for every trigger pair and for characters on the ground,
// carried coconuts in Bullet's world, bodies sleeping after two still seconds), and the lean
// way (1: plain shape tests, carried coconuts out of the world, sleep after one second), side
// by side; the counters say how many pairs reached the narrow phase per physics step, by kind,
// and how many bodies, awake bodies and touching pairs the island has at the end.
void BM_LateGameFrame(benchmark::State& state) {
  GameWorld world;
  world.preferences().SetInt("helper_hire_level", 10);
  for (const char* key : kProductionSpots) world.preferences().SetInt(key, 1);
  for (const char* key : kOtherSpots) world.preferences().SetInt(key, 1);
  world.LoadIsland();
  engine::PhysicsWorld& physics = world.scene().Service<engine::PhysicsWorld>();
  physics.SetLeanNarrowPhase(state.range(0) != 0);
  if (state.range(0) == 0) physics.SetSleepDelay(2);  // Bullet's own delay, as it was
  world.Run(600);
  if (island::HelperManager::Instance()->helperCount() != 9) state.SkipWithError("not 9 helpers");
  double shapeTests = 0, triggerContacts = 0, solidShapeTests = 0, solidContacts = 0, steps = 0;
  for (auto _ : state) {
    world.Step();
    const engine::PhysicsWorld::NarrowPhaseCounts& n = physics.narrowPhaseLastStep();
    shapeTests += n.triggerShapeTests;
    triggerContacts += n.triggerContacts;
    solidShapeTests += n.solidShapeTests;
    solidContacts += n.solidContacts;
    steps += physics.stepsLastFrame();
  }
  steps = std::max(steps, 1.0);
  state.counters["trigger_shape_tests"] = shapeTests / steps;
  state.counters["trigger_manifolds"] = triggerContacts / steps;
  state.counters["solid_shape_tests"] = solidShapeTests / steps;
  state.counters["solid_manifolds"] = solidContacts / steps;
  state.counters["awake_bodies"] = double(physics.awakeBodyCount());
  state.counters["bodies"] = double(physics.bodyCount());
  state.counters["pairs"] = double(physics.pairCount());
}
// Both ways play the same 200 s of game after the warm-up: with a minimum time instead, the
// faster way would play longer and be timed on a fuller island.
BENCHMARK(BM_LateGameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(12000);

// Start-up: loading the island and its first two frames (where every behaviour starts and every
// bought spot is built, with its navigation-mesh rebuild), on a fresh store or one with every
// spot bought.
void StartUp(benchmark::State& state, bool everythingBought) {
  GameWorld world;
  if (everythingBought) {
    for (const char* key : kProductionSpots) world.preferences().SetInt(key, 1);
    for (const char* key : kOtherSpots) world.preferences().SetInt(key, 1);
  }
  int built = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Restart();
    state.ResumeTiming();
    world.LoadIsland();
    world.Step(2);
    state.PauseTiming();
    built = static_cast<int>(island::ProductionManager::Instance()->builtPalms().size() +
                             island::ProductionManager::Instance()->builtFactories().size());
    state.ResumeTiming();
  }
  state.counters["palms_and_factories_built"] = built;
}
void BM_StartUpFreshStore(benchmark::State& state) { StartUp(state, false); }
void BM_StartUpEverySpotBought(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartUpFreshStore)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StartUpEverySpotBought)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
