// The one set-up of a game run, shared by the program and the tests' world.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/WriterLock.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/core/GameServices.h"
#include "game/progress/UserManager.h"
#include "game/setup/GameSetup.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

// The scene holds a single UserManager and nothing else, so gold and haptics in the first game can
// change only through the calls the test makes on it.
constexpr const char* kStoreScene =
    R"({"objects": [{"name": "Managers", "components": [{"type": "UserManager"}]}]})";

TEST(GameSetupTest, TwoGamesInOneProcessKeepTheirOwnStoresAndHaptics) {
  testing::GameWorld first;
  first.Load(kStoreScene);
  // The instance is fetched before the second world exists, so this pointer belongs to the first
  // game and keeps pointing at it.
  UserManager* user = UserManager::Instance();
  ASSERT_NE(user, nullptr);
  // Whatever pulses loading caused are taken as the baseline, and the later check counts just the
  // one that adding gold causes.
  const int64_t pulses = first.haptics().pulses();

  // A second game set up while the first still runs must not take the first one's services.
  testing::GameWorld second;
  EXPECT_EQ(GameServices::Of(first.scene()).preferences, &first.preferences());
  EXPECT_EQ(GameServices::Of(second.scene()).preferences, &second.preferences());

  // The stored 25 is a balance of 20 plus these 5, written through the store of the game that owns
  // the manager.
  user->AddGoldNuggets(5);
  EXPECT_EQ(first.preferences().GetInt("gold_nuggets", 0), 25);
  // HasKey is asked rather than GetInt, since a default value would not show whether the key had
  // been written.
  EXPECT_FALSE(second.preferences().HasKey("gold_nuggets"));
  EXPECT_EQ(first.haptics().pulses(), pulses + 1);
  EXPECT_EQ(second.haptics().pulses(), 0);
}

// Two copies of the game on one data folder would each pay for the same spots from one gold:
// the second is refused before it opens a store, writes nothing, and the folder is free again
// once the first has gone.
TEST(GameSetupTest, ASecondDeviceOnTheSameDataFolderIsRefusedAndWritesNothing) {
  testing::GameWorld first;
  first.Load(kStoreScene);
  first.preferences().SetInt("gold_nuggets", 900);
  const engine::ManualWallClock clock;
  const GameDevice::Options options{first.dataDir(), testing::GameWorld::AssetDir(),
                                    engine::CredentialBackend::kFile};
  try {
    GameDevice second(options, clock);
    ADD_FAILURE() << "a second device opened the folder";
  } catch (const engine::StoreInUseError& e) {
    EXPECT_NE(std::string(e.what()).find("the game is open elsewhere"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(first.preferences().GetInt("gold_nuggets"), 900);
  EXPECT_TRUE(first.preferences().SetInt("gold_nuggets", 901));

  // The device's own restart lets go of the folder and takes it again.
  first.Restart();
  EXPECT_EQ(first.preferences().GetInt("gold_nuggets"), 901);
  EXPECT_THROW(GameDevice(options, clock).preferences(), engine::StoreInUseError);
}

TEST(GameSetupTest, TheTestsWorldHasTheProgramsPicturesLayersScreenAndLanguage) {
  testing::GameWorld world;
  engine::Scene& scene = world.scene();
  EXPECT_TRUE(scene.Service<engine::SpriteLibrary>().Find("Buttons/button_yellow"))
      << "the game's own pictures reach the sprites";
  const engine::PhysicsWorld& physics = scene.Service<engine::PhysicsWorld>();
  // Characters pass through one another and through coconuts, while coconuts still collide among
  // themselves and characters still meet the default layer.
  EXPECT_FALSE(physics.LayersInteract(GameLayers::kCharacter, GameLayers::kCharacter));
  EXPECT_FALSE(physics.LayersInteract(GameLayers::kCharacter, GameLayers::kCoconut));
  EXPECT_TRUE(physics.LayersInteract(GameLayers::kCoconut, GameLayers::kCoconut));
  EXPECT_TRUE(physics.LayersInteract(GameLayers::kCharacter, GameLayers::kDefault));
  EXPECT_EQ(scene.input().screenSize(), glm::ivec2(1080, 1920));
  // Comparing with Detect() instead of a fixed code lets the test pass on a machine set to any
  // language.
  EXPECT_EQ(scene.input().systemLanguage(), engine::SystemLanguage::Detect());

  // A bare scene goes through the set-up directly, sharing the world's device but giving its own
  // screen and language, which must win over the 1080 by 1920 seen above.
  engine::Scene phone;
  SetUpGameScene(phone, world.device(), {{720, 1280}, "fr"});
  EXPECT_EQ(phone.input().screenSize(), glm::ivec2(720, 1280));
  EXPECT_EQ(phone.input().systemLanguage(), "fr");
}

}  // namespace
}  // namespace island
