// Navigation costs on the island the game is sized for: a 60 x 60 unit island with 40
// buildings, the rebuild a purchase triggers, and the crowd of helpers walking on it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {
namespace {

constexpr float kIsland = 60.0f;

GameObject* AddBuilding(Scene& scene, std::mt19937& rng, const glm::vec3& at) {
  std::uniform_real_distribution<float> size(2.5f, 4.5f), yaw(0, 360), coin(0, 1);
  GameObject* go = scene.CreateObject("Building");
  go->transform().SetPosition(at);
  auto* s = go->AddComponent<NavMeshSource>();
  s->area = NavMeshSource::Area::Obstacle;
  if (coin(rng) < 0.25f) {
    // Palms: round trunks.
    s->shape = NavMeshSource::Shape::Cylinder;
    s->radius = 0.6f;
    s->height = 4;
    s->center = {0, 2, 0};
  } else {
    // Factories and huts, half of them turned off the axes.
    s->size = {size(rng), 3, size(rng)};
    s->center = {0, 1.5f, 0};
    if (coin(rng) < 0.5f) go->transform().SetEulerAngles({0, yaw(rng), 0});
  }
  return go;
}

// The island: ground, 40 buildings on a jittered 8 x 5 grid, and a surface.
struct Island {
  Scene scene{3};
  std::mt19937 rng{11};
  NavMeshSurface* surface = nullptr;

  Island() {
    GameObject* ground = scene.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<NavMeshSource>()->size = {kIsland, 1, kIsland};
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    for (int i = 0; i < 40; ++i) {
      const glm::vec3 at{-26.25f + (i % 8) * 7.5f + jitter(rng), 0,
                         -24.0f + (i / 8) * 12.0f + jitter(rng)};
      AddBuilding(scene, rng, at);
    }
    surface = scene.CreateObject("Navigation")->AddComponent<NavMeshSurface>();
  }

  /// A random walkable point (the mesh must be built).
  glm::vec3 RandomPoint() {
    std::uniform_real_distribution<float> coord(-kIsland * 0.45f, kIsland * 0.45f);
    for (;;) {
      NavMeshHit hit;
      if (surface->SamplePosition({coord(rng), 0, coord(rng)}, 1.0f, hit)) return hit.position;
    }
  }
  /// Sends every agent that has arrived somewhere new.
  void SendOn(const std::vector<NavMeshAgent*>& agents) {
    for (NavMeshAgent* a : agents)
      if (!a->hasPath() && !a->pathPending()) a->SetDestination(RandomPoint());
  }
};

void BM_FullBuild(benchmark::State& state) {
  Island island;
  for (auto _ : state) {
    state.PauseTiming();
    island.surface->RemoveData();
    state.ResumeTiming();
    if (!island.surface->BuildNavMesh()) state.SkipWithError("build failed");
  }
  state.counters["tiles"] = island.surface->lastBuild().tilesBuilt;
  state.counters["obstacles"] = island.surface->lastBuild().obstaclesAdded;
}
BENCHMARK(BM_FullBuild)->Unit(benchmark::kMillisecond);

// Walking agents on the island, each heading for a random point on the mesh.
std::vector<NavMeshAgent*> AddWalkers(Island& island, int count, int quality) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject* go = island.scene.CreateObject("Helper");
    go->transform().SetPosition(island.RandomPoint());
    auto* a = go->AddComponent<NavMeshAgent>();
    a->avoidanceQuality = quality;
    a->SetDestination(island.RandomPoint());
    agents.push_back(a);
  }
  for (int i = 0; i < 60; ++i) island.scene.Step(1.0f / 60);  // routes planned, everyone walking
  return agents;
}

// A purchase: one more building pops in and the mesh is rebuilt in the same call, with the
// given number of agents walking (those whose routes cross the new building plan again).
// Each iteration uses another spot; taking it away again is not timed.
void BM_RebuildAfterAddingOneBuilding(benchmark::State& state) {
  Island island;
  island.surface->BuildNavMesh();
  const std::vector<NavMeshAgent*> agents = AddWalkers(island, static_cast<int>(state.range(0)), 2);
  std::vector<GameObject*> spots;
  std::uniform_real_distribution<float> jitter(-1.0f, 1.0f);
  for (int i = 0; i < 16; ++i) {
    const glm::vec3 at{-22.5f + (i % 4) * 15.0f + jitter(island.rng), 0,
                       -18.0f + (i / 4) * 12.0f + 6.0f};
    GameObject* go = AddBuilding(island.scene, island.rng, at);
    go->SetActive(false);
    spots.push_back(go);
  }
  size_t next = 0;
  double tiles = 0;
  for (auto _ : state) {
    GameObject* spot = spots[next++ % spots.size()];
    spot->SetActive(true);
    if (!island.surface->BuildNavMesh()) state.SkipWithError("rebuild failed");
    state.PauseTiming();
    tiles += island.surface->lastBuild().tilesBuilt;
    if (island.surface->lastBuild().fullBuild) state.SkipWithError("rebuild was a full build");
    spot->SetActive(false);
    island.surface->BuildNavMesh();
    island.scene.Step(1.0f / 60);
    island.SendOn(agents);
    state.ResumeTiming();
  }
  state.counters["tiles"] = benchmark::Counter(tiles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RebuildAfterAddingOneBuilding)
    ->Arg(0)
    ->Arg(200)
    ->ArgName("agents")
    ->Unit(benchmark::kMicrosecond);

// Calling BuildNavMesh when nothing changed (a spot that builds nothing).
void BM_RebuildWithNothingChanged(benchmark::State& state) {
  Island island;
  island.surface->BuildNavMesh();
  for (auto _ : state) island.surface->BuildNavMesh();
}
BENCHMARK(BM_RebuildWithNothingChanged)->Unit(benchmark::kMicrosecond);

// One navigation phase of 200 walking agents (crowd step, transforms written, headings turned),
// at each avoidance quality, at 60 frames a second: the crowd steps on every other phase, so
// this is the mean of a phase that steps and one that only moves the agents on. Agents that
// arrive are sent on (not timed).
void BM_CrowdUpdate200(benchmark::State& state) {
  Island island;
  island.surface->BuildNavMesh();
  const std::vector<NavMeshAgent*> agents =
      AddWalkers(island, 200, static_cast<int>(state.range(0)));
  NavigationWorld& world = island.scene.Service<NavigationWorld>();
  for (auto _ : state) {
    world.RunPhase(FramePhase::Navigation);
    state.PauseTiming();
    island.SendOn(agents);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrowdUpdate200)->DenseRange(0, 4)->ArgName("quality")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
