// Game scenes side by side and one after another: each has its own managers, and one that goes
// leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/scene_io/SceneLoader.h"
#include "game/core/GameManager.h"
#include "game/progress/UserManager.h"
#include "game/ui/UIController.h"
#include "game/world/ProductionManager.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using testing::GameWorld;

// Whether every manager the game reaches through Instance() is `world`'s own.
::testing::AssertionResult ManagersAreThoseOf(GameWorld& world) {
  engine::Scene& scene = world.scene();
  // Both sides are pointers, so a manager that the scene lacks passes as long as Instance() is
  // null too. That lets one helper serve scenes with different sets of managers.
  if (UserManager::Instance() != scene.FindComponent<UserManager>())
    return ::testing::AssertionFailure() << "UserManager";
  if (GameManager::Instance() != scene.FindComponent<GameManager>())
    return ::testing::AssertionFailure() << "GameManager";
  if (ProductionManager::Instance() != scene.FindComponent<ProductionManager>())
    return ::testing::AssertionFailure() << "ProductionManager";
  if (UIController::Instance() != scene.FindComponent<UIController>())
    return ::testing::AssertionFailure() << "UIController";
  // Four null pairs would pass the comparisons above, so an empty scene is turned down here.
  if (!UserManager::Instance()) return ::testing::AssertionFailure() << "no UserManager at all";
  return ::testing::AssertionSuccess();
}

TEST(ScenesTest, TwoIslandsSideBySideEachPlayOnTheirOwnManagersAndProgress) {
  GameWorld a(1);
  a.LoadIsland();
  GameWorld b(2);
  b.LoadIsland();
  for (int frame = 0; frame < 30; ++frame) {
    // The two worlds take turns frame by frame, and the check follows each step at once, so an
    // Instance() still pointing into the other world fails on the frame where it happens.
    a.Step();
    ASSERT_TRUE(ManagersAreThoseOf(a)) << "frame " << frame;
    b.Step();
    ASSERT_TRUE(ManagersAreThoseOf(b)) << "frame " << frame;
  }
  // b was stepped last, so Instance() still means b's managers. Without this switch the five
  // nuggets would land in b's store.
  a.scene().MakeCurrent();
  UserManager::Instance()->AddGoldNuggets(5);
  a.Step();
  // Stepping a keeps it current, so this reads a's store: 20 to begin with plus 5. The step of b
  // below switches Instance() over, and b still has its 20.
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 25);
  b.Step();
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 20) << "b's store is its own";
}

TEST(ScenesTest, AnIslandPutAwayReleasesEverythingAndTheWordRoundLoadsAfterIt) {
  GameWorld world;
  // The baseline is taken after the world is built but before the island loads, so objects that
  // belong to the empty scene are not counted as left behind.
  const size_t emptyScene = engine::Object::LiveCount();
  world.LoadIsland();
  world.Run(1.0);
  ASSERT_TRUE(ManagersAreThoseOf(world));
  world.Restart();
  EXPECT_EQ(engine::Object::LiveCount(), emptyScene) << "every object of the island is gone";
  EXPECT_EQ(UserManager::Instance(), nullptr) << "the new scene has no manager of the old";
  engine::SceneLoader::LoadScene(world.scene(), GameWorld::AssetDir() / "scenes" / "words.json",
                                 GameWorld::AssetDir() / "templates");
  world.Run(1.0);
  EXPECT_EQ(GameManager::Instance(), nullptr) << "the word round has no island manager";
  // The second island follows a scene that had no GameManager, so its managers must register
  // afresh and not rely on anything from the first load.
  world.Restart();
  world.LoadIsland();
  world.Run(1.0);
  EXPECT_TRUE(ManagersAreThoseOf(world));
}

}  // namespace
}  // namespace island
