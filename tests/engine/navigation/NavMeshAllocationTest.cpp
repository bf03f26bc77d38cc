/*
 * Counts heap use through two routes, the replaced global operators new and the allocator handed
 * to Detour, and expects none while a walking crowd is stepped. Both routes feed one counter,
 * which moves only while the flag is up, so building the mesh and planning routes stay out of the
 * total.
 */
#include <recastnavigation/DetourAlloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "NavigationFixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every heap allocation made while a test looks.
static void* CountedMalloc(std::size_t n) {
  if (g_counting) ++g_allocations;
  // malloc(0) may return null, which would look like exhausted memory here, so a zero request asks
  // for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n) { return CountedMalloc(n); }
void* operator new[](std::size_t n) { return CountedMalloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace engine::test {
namespace {

void* CountedDetourAlloc(size_t size, dtAllocHint) {
  if (g_counting) ++g_allocations;
  return std::malloc(size);
}
void DetourFree(void* p) { std::free(p); }

TEST_F(NavigationTest, SteadyCrowdStepAllocatesNothing) {
  dtAllocSetCustom(CountedDetourAlloc, DetourFree);
  AddGround({0, 0, 0}, 40, 40);
  AddBox({0, 0, 0}, {4, 2, 4});
  Build();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    // Starts run from z = -9 to z = 10 and goals mirror z, so the routes cross around the box.
    const float z = -9.0f + i;
    agents.push_back(AddAgent({-15, 0, z}));
    ASSERT_TRUE(agents.back()->SetDestination({15, 0, -z}));
  }
  Run(1);  // routes planned, everyone walking
  NavigationWorld& world = scene.Service<NavigationWorld>();
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 30; ++i) world.RunPhase(FramePhase::Navigation);
  g_counting = false;
  // Detour's defaults are malloc and free too, so blocks taken through the hooks can still be
  // released afterwards.
  dtAllocSetCustom(nullptr, nullptr);
  EXPECT_EQ(g_allocations, 0);
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->hasPath());
}

}  // namespace
}  // namespace engine::test
