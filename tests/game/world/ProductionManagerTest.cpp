/*
 * Checks how the production manager turns a spot type and a position into a building, and how it
 * picks work targets for helpers. The fixture loads a small scene and steps one frame, so the
 * manager has started before a test builds anything. Buildings go in through Instantiate and are
 * read back from the builtPalms and builtFactories lists. GetRandomSpot records its pick in
 * handedOut and RemoveSpot takes one record back, so the target tests depend on the exact order of
 * those calls. Tests that need ground or a navigation mesh restart the world and load a scene of
 * their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/world/CoconutController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using engine::GameObject;
using engine::Transform;
using testing::SceneText;

// googletest makes a new fixture object for each test, so each one has its own `world` and SetUp
// loads the scene anew.
class ProductionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load(
        SceneText::Scene({SceneText::Managers(), SceneText::Player("Player", {0, -100, 0})}));
    world.Step();
  }
  ProductionManager& builder() { return *ProductionManager::Instance(); }
  Transform& managerObject() { return world.Find("Managers/ProductionManager").transform(); }
  // Builds a palm with `n` coconuts waiting (they fall away: there is no floor here).
  Transform* Palm(glm::vec3 at, int n) {
    // The list grows at its end, so its size before the call is the index of the new palm. Read
    // after the call, the size would point one past it.
    const int before = static_cast<int>(builder().builtPalms().size());
    builder().Instantiate(SpotType::Coconut, at);
    CoconutPalmController* palm = builder().builtPalms().at(static_cast<size_t>(before)).get();
    for (int i = 0; i < n; ++i) palm->GiveCoconut();
    return &palm->transform();
  }
  // An entry counts each time it is listed, so a palm handed out twice gives 2.
  int Count(const Transform* spot) {
    int n = 0;
    for (const auto& r : builder().handedOut()) n += r.get() == spot;
    return n;
  }
  testing::GameWorld world;
};

// One spot type and what building it must change. `palms` and `factories` are the list sizes
// expected afterwards, starting from empty lists.
struct BuildCase {
  SpotType type;
  const char*
      parent;  // path under the world builder, "" for the builder itself, nullptr: nothing built
  int palms, factories;
};

class BuildTest : public ProductionManagerTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildTest, BuildsUnderItsParentAtTheSpotsGroundPositionWithTheTemplatesHeight) {
  const BuildCase c = GetParam();
  auto childCount = [&](const char* path) {
    return std::string(path).empty() ? managerObject().childCount()
                                     : managerObject().Find(path)->childCount();
  };
  const int before[3] = {childCount(""), childCount("CoconutPalms"), childCount("Factories")};
  // The y of 5 must have no effect: x and z follow the spot, while the built object is expected at
  // y 0.
  builder().Instantiate(c.type, {7, 5, -3});
  const int after[3] = {childCount(""), childCount("CoconutPalms"), childCount("Factories")};
  EXPECT_EQ(static_cast<int>(builder().builtPalms().size()), c.palms);
  EXPECT_EQ(static_cast<int>(builder().builtFactories().size()), c.factories);
  // For a type that builds nothing, the sum over the three possible parents must stay the same,
  // whichever of them an object might have landed under. The early return also keeps the null
  // pointer away from the std::string below, which must not be constructed from null.
  if (!c.parent) {
    EXPECT_EQ(after[0] + after[1] + after[2], before[0] + before[1] + before[2])
        << "nothing is built";
    return;
  }
  Transform* parent =
      std::string(c.parent).empty() ? &managerObject() : managerObject().Find(c.parent);
  // A new child comes last among its siblings. Looking it up this way also works for Home and
  // Robinsons, which appear in neither of the two lists.
  Transform* built = parent->GetChild(parent->childCount() - 1);
  EXPECT_NEAR(built->position().x, 7, 1e-5f);
  EXPECT_NEAR(built->position().z, -3, 1e-5f);
  EXPECT_NEAR(built->position().y, 0, 1e-5f) << "the template keeps its own height";
}

// Home and Robinsons go directly under the builder. The value 9 lies beyond the enumeration's
// range of 0 to 4 and must build nothing, just like Island.
INSTANTIATE_TEST_SUITE_P(Types, BuildTest,
                         ::testing::Values(BuildCase{SpotType::Coconut, "CoconutPalms", 1, 0},
                                           BuildCase{SpotType::Factory, "Factories", 0, 1},
                                           BuildCase{SpotType::Home, "", 0, 0},
                                           BuildCase{SpotType::Robinsons, "", 0, 0},
                                           BuildCase{SpotType::Island, nullptr, 0, 0},
                                           BuildCase{static_cast<SpotType>(9), nullptr, 0, 0}));

// The scale follows 1.2 * smooth(t / 0.3) up to its peak at 0.3 s and is back at 1 by 0.55 s. At t
// = 0.05 the curve gives 1.2 * 0.074 = 0.089, and at t = 0.15 it gives 1.2 * 0.5 = 0.6.
TEST_F(ProductionManagerTest, ABuiltObjectPopsInTo120PercentAndSettlesAtFullSize) {
  world.dt = 0.05f;
  // Makes 0.05 s the current frame time before the build, because the update inside Instantiate
  // already advances the pop-in by one frame.
  world.Step();
  builder().Instantiate(SpotType::Factory, {0, 0, 0});
  Transform& factory = builder().builtFactories().at(0)->transform();
  auto scale = [&] { return factory.localScale().x; };
  const auto smooth = [](float x) { return x * x * (3 - 2 * x); };
  EXPECT_NEAR(scale(), 1.2f * smooth(0.05f / 0.3f), 1e-4f)
      << "the first update comes with the call";
  world.Step(2);
  EXPECT_NEAR(scale(), 1.2f * smooth(0.15f / 0.3f), 1e-4f);
  // Six updates of 0.05 s add up to 0.3 s, the peak. Rounding can leave the sum slightly to either
  // side of it, hence the wider tolerance here.
  world.Step(3);
  EXPECT_NEAR(scale(), 1.2f, 2e-3f);
  world.Run(0.25);
  EXPECT_NEAR(scale(), 1.0f, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(factory.localScale()[i], scale()) << "uniform";
}

// The navigation mesh is rebuilt inside the call, around the building at its full size (the
// pop-in starts it at almost nothing).
TEST_F(ProductionManagerTest, TheNavigationMeshIsRebuiltAroundTheNewBuildingAtOnce) {
  world.Restart();
  world.Load(SceneText::Scene(
      {R"({"name": "Island", "tag": "Ground", "components": [
      {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [40, 1, 40]},
      {"type": "NavMeshSource", "shape": "box", "area": "walkable", "center": [0, -0.5, 0], "size": [36, 1, 36]},
      {"type": "NavMeshSurface", "tileSize": 32, "cellSize": 0.25, "cellHeight": 0.2, "agentRadius": 0.35,
       "agentHeight": 1.8, "agentMaxClimb": 0.4, "agentMaxSlope": 45}]})",
       R"({"name": "Managers", "components": [{"type": "UserManager"}, {"type": "AnimationManager"},
      {"type": "GameManager"}], "children": [{"name": "ProductionManager", "components": [{"type": "ProductionManager",
      "factoryPrefab": "Factory", "coconutPalmPrefab": "CoconutPalm", "homePrefab": "Home",
      "robinsonsPrefab": "Robinsons", "navMeshSurface": "Island"}], "children": [{"name": "CoconutPalms"},
      {"name": "Factories"}]}]})"}));
  world.Step();
  auto& surface = world.Get<engine::NavMeshSurface>("Island");
  ASSERT_TRUE(surface.hasMesh()) << "built once at start";
  // Points inside the footprints of a factory's building and of the home, off their centres.
  const glm::vec3 factoryAt(6, 0, 6), homeAt(-6, 0, -6);
  const glm::vec3 inFactory = factoryAt + glm::vec3(0.9f, 0, -1.0f);
  const glm::vec3 inHome = homeAt + glm::vec3(-0.9f, 0, 0.7f);
  engine::NavMeshHit hit;
  // Both points must lie on the mesh beforehand, otherwise the failed lookups further down would
  // say nothing about the buildings.
  ASSERT_TRUE(surface.SamplePosition(inFactory, 0.4f, hit));
  ASSERT_TRUE(surface.SamplePosition(inHome, 0.4f, hit));
  // No frame is stepped between the build and the lookup, so a rebuild put off until the next
  // update would fail here.
  builder().Instantiate(SpotType::Factory, factoryAt);
  EXPECT_FALSE(surface.SamplePosition(inFactory, 0.4f, hit))
      << "the factory's building is not carved out";
  builder().Instantiate(SpotType::Home, homeAt);
  EXPECT_FALSE(surface.SamplePosition(inHome, 0.4f, hit)) << "the home is not carved out";
  EXPECT_FALSE(surface.lastBuild().fullBuild) << "only the touched tiles are rebuilt";
}

// --- Helper targets ---------------------------------------------------------------------------

TEST_F(ProductionManagerTest, HelpersArePreferablySentToRichFreePalmsThenFreePalmsThenAny) {
  // Seven must count as rich and two must not, so the picker's threshold has to lie between them
  // for this test to hold.
  Transform* seven = Palm({-20, 0, 0}, 7);
  Transform* two = Palm({0, 0, 20}, 2);
  Transform* nine = Palm({20, 0, 0}, 9);
  // List the 9-coconut palm: both rich palms are candidates, so pick until it comes.
  for (int i = 0; i < 100 && Count(nine) == 0; ++i) {
    // The pick is recorded at once. Taking the other palm back makes it free again, so the next
    // round has the same candidates, while the nine-coconut palm stays listed once it comes.
    Transform* pick = builder().GetRandomSpot(SpotType::Coconut);
    if (pick != nine) builder().RemoveSpot(pick);
  }
  ASSERT_EQ(Count(nine), 1);
  ASSERT_EQ(builder().handedOut().size(), 1u);

  // With nine taken, seven is the one rich palm still free, and after it two is the one free palm.
  // Both picks are therefore certain in spite of the random choice.
  EXPECT_EQ(builder().GetRandomSpot(SpotType::Coconut), seven) << "rich and free";
  EXPECT_EQ(builder().GetRandomSpot(SpotType::Coconut), two) << "free";
  std::set<Transform*> seen;
  for (int i = 0; i < 60; ++i) {
    Transform* pick = builder().GetRandomSpot(SpotType::Coconut);
    ASSERT_NE(pick, nullptr);
    seen.insert(pick);
    EXPECT_EQ(builder().handedOut().size(), 4u) << "a pick is listed even when already listed";
    // Removes just one of the pick's two entries, so each round starts again with the three palms
    // listed once.
    builder().RemoveSpot(pick);
  }
  EXPECT_EQ(seen, (std::set<Transform*>{seven, two, nine})) << "all taken: any of the three";
  EXPECT_EQ(builder().GetRandomSpot(SpotType::Factory), nullptr) << "no factory built";
  EXPECT_EQ(builder().GetRandomSpot(SpotType::Home), nullptr);
  // A null result adds no entry: the two requests that found nothing leave the count at three.
  EXPECT_EQ(builder().handedOut().size(), 3u);
}

TEST_F(ProductionManagerTest, AFactoryWithALongQueueIsChosenOnlyWhenNoShortOneIsFree) {
  world.Restart();
  world.dt = 0.01f;
  world.Load(SceneText::Scene(
      {SceneText::Managers(), SceneText::Ground(), SceneText::Player("Player", {0, 0, 30})}));
  world.Step();
  builder().Instantiate(SpotType::Factory, {-10, 0, 0});
  builder().Instantiate(SpotType::Factory, {10, 0, 0});
  // Outlasts the pop-in, which is over after about 0.55 s.
  world.Run(0.6);
  FactoryController* busy = builder().builtFactories()[0].get();
  Transform* idle = &builder().builtFactories()[1]->transform();
  // Without its worker the factory does not use up what it receives, so five coconuts are still
  // waiting when the picks are made.
  world.scene().Destroy(&busy->transform().Find("worker")->gameObject());  // its queue stays
  auto& player = world.Get<PlayerController>("Player");
  for (int i = 0; i < 5; ++i) {
    GameObject* c = world.RestingCoconut({0, 1, 30});
    ASSERT_TRUE(player.GrabCoconut(c));
  }
  player.transform().SetPosition(busy->transform().position() + glm::vec3(0, 0, 2));
  world.Step(2);
  // The touch goes straight to the factory, with the player standing two units away. The coconuts
  // may take time to arrive, so the wait below gives them up to 2 s.
  busy->OnTouchUp();
  ASSERT_TRUE(world.RunUntil([&] { return busy->GetNumberOfCoconuts() == 5; }, 2));

  // Both factories are free in each round, so the queue length alone decides. An even choice would
  // name the idle one twenty times running about once in a million.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(builder().GetRandomSpot(SpotType::Factory), idle);
    builder().RemoveSpot(idle);
  }
  // This pick is not taken back, so the next request has to fall back on the factory with five
  // coconuts waiting.
  EXPECT_EQ(builder().GetRandomSpot(SpotType::Factory), idle);
  EXPECT_EQ(builder().GetRandomSpot(SpotType::Factory), &busy->transform())
      << "the only free one left";
}

TEST_F(ProductionManagerTest, RemoveSpotTakesOneEntryAndIgnoresWhatIsNotListed) {
  Transform* a = Palm({-20, 0, 0}, 0);
  Transform* b = Palm({20, 0, 0}, 0);
  builder().GetRandomSpot(SpotType::Coconut);
  builder().GetRandomSpot(SpotType::Coconut);
  builder().GetRandomSpot(SpotType::Coconut);  // all taken: one of the two is listed twice
  // The first two picks use up the free palms and the third has to repeat one of them. Which one
  // is random, so the test finds out by counting.
  Transform* twice = Count(a) == 2 ? a : b;
  Transform* once = twice == a ? b : a;
  ASSERT_EQ(Count(twice), 2);
  builder().RemoveSpot(twice);
  EXPECT_EQ(Count(twice), 1);
  EXPECT_EQ(Count(once), 1);
  builder().RemoveSpot(&world.Find("Player").transform());
  builder().RemoveSpot(nullptr);
  EXPECT_EQ(builder().handedOut().size(), 2u);
}

// With a single palm and a single factory in the scene, each random pick has one possible result.
// Both must be in the lists after the first frame, without a call to Instantiate.
TEST(ProductionManagerStart, OffersThePalmAndFactoryTheScenePlacedItselfToHelpers) {
  testing::GameWorld world;
  world.Load(SceneText::Scene({SceneText::Managers(), SceneText::Player("Player", {0, -100, 0}),
                               R"({"template": "CoconutPalm", "name": "StarterPalm"})",
                               R"({"template": "Factory", "name": "StarterFactory",
                                   "position": [30, 0, 0]})"}));
  world.Step();
  ProductionManager& builder = *ProductionManager::Instance();
  ASSERT_EQ(builder.builtPalms().size(), 1u);
  ASSERT_EQ(builder.builtFactories().size(), 1u);
  EXPECT_EQ(builder.GetRandomSpot(SpotType::Coconut), &world.Find("StarterPalm").transform());
  EXPECT_EQ(builder.GetRandomSpot(SpotType::Factory), &world.Find("StarterFactory").transform());
  // A palm built later joins them; the starter ones are not listed twice.
  builder.Instantiate(SpotType::Coconut, {-30, 0, 0});
  EXPECT_EQ(builder.builtPalms().size(), 2u);
}

}  // namespace
}  // namespace island
