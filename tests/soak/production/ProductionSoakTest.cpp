#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/HelperManager.h"
#include "game/world/CoconutController.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

struct Sample {
  size_t objects, scheduled, routines, coconuts, listed;
};

Sample Measure(engine::Scene& scene) {
  Sample s{engine::Object::LiveCount(), scene.scheduler().size(), scene.routines().size(), 0,
           ProductionManager::Instance()->handedOut().size()};
  std::vector<engine::Transform*> stack;
  engine::WalkTrees(scene.roots(), stack, [&](engine::Transform& t) {
    if (t.gameObject().GetComponent<CoconutController>()) ++s.coconuts;
  });
  return s;
}

Sample Max(const Sample& a, const Sample& b) {
  return {std::max(a.objects, b.objects), std::max(a.scheduled, b.scheduled),
          std::max(a.routines, b.routines), std::max(a.coconuts, b.coconuts),
          std::max(a.listed, b.listed)};
}

// Ten helpers working the starter palm and factory, one bought palm and two bought factories for an
// hour of game time, with nobody collecting: piles fill up and stay full, and nothing else may keep
// growing. Frames of 1/20 s keep the run to a few minutes under sanitizers (physics still steps at
// 1/60 s).
TEST(ProductionSoak, AnHourWithTenHelpersStaysBounded) {
  testing::GameWorld world;
  world.preferences().SetInt("helper_hire_level", 10);  // nine helpers, the most one hires
  world.preferences().SetInt("coconut-0", 1);
  world.preferences().SetInt("factory-1", 1);
  world.preferences().SetInt("factory-4", 1);
  world.stats();  // counting from the start
  world.LoadIsland();
  world.dt = 0.05f;
  world.Step();
  // A tenth, added the way a hire adds one (a stored level stops at 10).
  HelperManager::Instance()->OnUpgrade(UpgradeType::HelperHire);
  ASSERT_EQ(HelperManager::Instance()->helperCount(), 10);
  ASSERT_EQ(ProductionManager::Instance()->builtFactories().size(), 3u) << "with the starter one";

  Sample settling{}, later{};
  constexpr int kFramesPerMinute = 60 * 20;
  for (int minute = 1; minute <= 60; ++minute) {
    Sample window{};
    for (int f = 0; f < kFramesPerMinute; ++f) {
      world.Step();
      ASSERT_LE(ProductionManager::Instance()->handedOut().size(), 10u)
          << "more handed-out targets than helpers at minute " << minute;
      if (f % 10 == 0) window = Max(window, Measure(world.scene()));
    }
    if (minute > 10 && minute <= 30) settling = Max(settling, window);
    if (minute > 30) later = Max(later, window);
  }
  const int taken = world.stats().coconutsDelivered;
  const int made = world.stats().nuggetsMade;
  for (const auto& f : ProductionManager::Instance()->builtFactories()) {
    EXPECT_EQ(f->GetNumberOfNuggets(), FactoryController::kPileSize)
        << "nobody collects: the pile is full";
  }
  std::printf(
      "soak: delivered %d, nuggets %d; minutes 10-30 max: objects %zu, scheduled %zu, routines "
      "%zu, "
      "coconuts %zu; minutes 30-60 max: objects %zu, scheduled %zu, routines %zu, coconuts %zu\n",
      taken, made, settling.objects, settling.scheduled, settling.routines, settling.coconuts,
      later.objects, later.scheduled, later.routines, later.coconuts);
  EXPECT_GT(taken, 500) << "the helpers kept working";
  // The second half hour needs no more of anything than the twenty minutes before it (a few
  // coconuts more or less in flight at a peak).
  EXPECT_LE(later.objects, settling.objects + 60);
  EXPECT_LE(later.scheduled, settling.scheduled + 5);
  EXPECT_LE(later.routines, settling.routines + 10);
  EXPECT_LE(later.coconuts, settling.coconuts + 10);
}

}  // namespace
}  // namespace island
