// The new player's guide arrow: what it points at, in which order, and when it goes for good.
#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/progress/UserManager.h"
#include "game/ui/GuideArrowController.h"
#include "game/world/FactoryController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

class GuideTest : public ::testing::Test {
 protected:
  void Start() {
    world.LoadIsland();
    world.Step(2);
    world.Tap({540, 900});  // the first touch closes the start overlay
    world.Step();
  }
  GuideArrowController& guide() { return world.Get<GuideArrowController>("Guide"); }
  engine::Transform* At(const char* path) { return &world.Find(path).transform(); }
  bool ArrowShown() { return world.Find("Guide/Arrow").activeSelf(); }
  void Tell(GameEvent::Type type) { GameEvents::Tell(world.scene(), {.type = type}); }
  testing::GameWorld world;
};

TEST_F(GuideTest, LeadsANewPlayerFromThePalmToTheFactoryToTheNuggetsToASpot) {
  Start();
  PlayerController& player = world.Get<PlayerController>("Player");
  // 1. Nothing carried, nothing made: the palm.
  EXPECT_EQ(guide().goal(), At("StarterPalm"));
  ASSERT_TRUE(ArrowShown());
  const glm::vec3 arrow = world.Find("Guide/Arrow").transform().position();
  const glm::vec3 palm = At("StarterPalm")->position();
  const glm::vec3 me = player.transform().position();
  const glm::vec3 forward = world.Find("Guide/Arrow").transform().forward();
  const glm::vec2 toPalm = glm::normalize(glm::vec2(palm.x - me.x, palm.z - me.z));
  EXPECT_GT(glm::dot(glm::vec2(forward.x, forward.z), toPalm), 0.99f) << "it points at it";
  EXPECT_NEAR(glm::distance(glm::vec2(arrow.x, arrow.z), glm::vec2(me.x, me.z)), guide().lead,
              0.05f);

  // 2. Coconuts on the stack: the factory.
  ASSERT_TRUE(player.GrabCoconut(world.RestingCoconut(me + glm::vec3(0.5f, 0, 0))));
  world.Step();
  EXPECT_EQ(guide().goal(), At("StarterFactory"));

  // 3. Unloaded, and nuggets lie on the pile: the pile.
  while (player.ReleaseCoconut()) {
  }
  world.Get<FactoryController>("StarterFactory").GiveGoldNugget();
  world.Step();
  EXPECT_EQ(guide().goal(), At("StarterFactory/nuggets"));

  // 4. Gold has come in: the cheapest spot the gold pays for.
  Tell(GameEvent::Type::NuggetCollected);
  world.Step();
  EXPECT_EQ(guide().goal(), At("Spots/PalmSpot0")) << "price 10, with 20 gold";
}

TEST_F(GuideTest, GoesForGoodAfterThreePurchases) {
  Start();
  for (int i = 0; i < GuideArrowController::kPurchasesToLearn; ++i) {
    EXPECT_FALSE(guide().done());
    Tell(i % 2 ? GameEvent::Type::UpgradeBought : GameEvent::Type::SpotBought);
    world.Step();
  }
  EXPECT_TRUE(guide().done());
  EXPECT_FALSE(ArrowShown());
  EXPECT_EQ(guide().goal(), nullptr);

  world.Restart();
  Start();
  EXPECT_TRUE(guide().done()) << "never shows again";
  EXPECT_FALSE(ArrowShown());
}

TEST_F(GuideTest, APlayerWhoBoughtBeforeTheGuideExistedIsNotGuided) {
  world.preferences().SetInt("coconut-0", 1);
  Start();
  EXPECT_TRUE(guide().done());
  EXPECT_FALSE(ArrowShown());
  EXPECT_EQ(world.preferences().GetInt(GuideArrowController::kStoreKey, 0),
            GuideArrowController::kPurchasesToLearn);
}

}  // namespace
}  // namespace island
