// A busy island: 500 coconuts resting on the ground (most asleep), 50 characters walking
// with their movers and 40 trigger zones, stepped at 60 frames a second.

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// Bullet takes its allocator as plain function pointers, so this hook adds Bullet's own requests
// to the shared allocation count and then passes them to malloc.
void* CountedAlloc(size_t size) {
  island::bench::CountAllocation();
  return std::malloc(size);
}
void CountedFree(void* p) { std::free(p); }

}  // namespace

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

/// Walks its character round a circle, as the game's controller does: speed along the
/// heading plus gravity, handed to the mover every frame.
class Walker : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Walker";
  std::string_view TypeName() const override { return kTypeName; }
  float angle = 0;
  float radius = 10;
  float speed = 4;
  float fall = 0;
  // The mover is looked up on each update and used unchecked, so the object needs a CharacterMover
  // before its first step. Turning by speed / radius radians a second closes the path into a
  // circle of that radius: at 4 and 10 that is 0.4 rad/s, a lap in about 15.7 s.
  void OnUpdate() override {
    auto* mover = gameObject().GetComponent<CharacterMover>();
    const float dt = scene().time().deltaTime;
    angle += speed / radius * dt;
    const glm::vec3 heading(std::cos(angle), 0, -std::sin(angle));
    // On the ground the fall speed goes back to 0.5 rather than 0, so each move still presses down
    // a little. In the air it grows by 9.81 * dt, about 0.16 a frame at 60 Hz.
    fall = mover->isGrounded() ? 0.5f : fall + 9.81f * dt;
    mover->Move(heading * speed * dt + glm::vec3(0, -fall * dt, 0));
  }
};

struct Island {
  explicit Island(int characters) {
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    GameObject* ground = scene.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    // One unit thick and centred at -0.5, so its top lies at y = 0.
    ground->AddComponent<BoxCollider>()->size = {120, 1, 120};
    // Coconuts in heaps around 25 palms, each palm with a trigger zone; 15 more zones for
    // factories, the home, the hut and the upgrade zones.
    for (int p = 0; p < 25; ++p) {
      // Five by five grid, 20 units apart: p = 7 is column 2, row 1, at (0, 0, -20).
      const glm::vec3 palm(-40.0f + 20.0f * (p % 5), 0, -40.0f + 20.0f * static_cast<float>(p / 5));
      GameObject* zone = scene.CreateObject("palm");
      zone->transform().SetPosition(palm + glm::vec3(0, 1, 0));
      auto* box = zone->AddComponent<BoxCollider>();
      box->size = {4, 2, 4};
      box->isTrigger = true;
      for (int c = 0; c < 20; ++c) {
        GameObject* coconut = scene.CreateObject("coconut", &zone->transform());
        // Two layers of ten: c = 13 lands at x -0.65, y 0.5 from the palm. The layers are 0.3
        // apart, exactly one coconut's diameter, and the lower one starts 0.05 above the ground.
        coconut->transform().SetPosition(
            palm + glm::vec3(-2.0f + 0.45f * (c % 10), 0.2f + 0.3f * (c / 10), 2.5f));
        coconut->AddComponent<SphereCollider>()->radius = 0.15f;
        coconut->AddComponent<Rigidbody>()->mass = 0.5f;
      }
    }
    for (int z = 0; z < 15; ++z) {
      GameObject* zone = scene.CreateObject("zone");
      zone->transform().SetPosition({-35.0f + 5.0f * z, 1, 50});
      auto* box = zone->AddComponent<BoxCollider>();
      box->size = {3, 2, 3};
      box->isTrigger = true;
    }
    // Let the heaps settle and fall asleep before anyone walks.
    for (int i = 0; i < 3600 && world.awakeBodyCount() > 0; ++i) scene.Step(kDt);
    for (int i = 0; i < characters; ++i) {
      GameObject* go = scene.CreateObject("character");
      auto* walker = go->AddComponent<Walker>();
      // Radii grow by 0.8 per character, from 6 to 45.2 for the fiftieth, so the walkers spread
      // over the island.
      walker->radius = 6.0f + 0.8f * static_cast<float>(i);
      walker->angle = 0.7f * static_cast<float>(i);
      go->transform().SetPosition({walker->radius * std::cos(walker->angle), 0.05f,
                                   -walker->radius * std::sin(walker->angle)});
      auto* mover = go->AddComponent<CharacterMover>();
      mover->center = {0, 1, 0};
      mover->radius = 0.4f;
    }
    for (int i = 0; i < 240; ++i) scene.Step(kDt);  // into the steady state
  }
  Scene scene;
};

void RunFrames(benchmark::State& state, int characters) {
  Island island(characters);
  PhysicsWorld& world = island.scene.Service<PhysicsWorld>();
  // Swapped in after the island is built. Blocks cross the swap both ways, so both allocator pairs
  // must rest on malloc and free.
  btAlignedAllocSetCustom(CountedAlloc, CountedFree);
  const long before = island::bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    island.scene.Step(kDt);
    ++frames;
  }
  // Read before the counters are filled, so that reporting can't add to the count.
  const long allocations = island::bench::AllocationCount() - before;
  btAlignedAllocSetCustom(std::malloc, std::free);
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["awake"] = static_cast<double>(world.awakeBodyCount());
  state.counters["pairs"] = static_cast<double>(world.pairCount());
  state.counters["allocs/frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}

void BM_IslandFrame(benchmark::State& state) { RunFrames(state, 50); }
// Same island without walkers; the difference from BM_IslandFrame is what the characters cost.
void BM_RestingCoconutsOnly(benchmark::State& state) { RunFrames(state, 0); }

BENCHMARK(BM_IslandFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingCoconutsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
