#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/IslandOptions.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/HelperManager.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "game/world/SpotController.h"

namespace island {
namespace {

// The real island, run headless as the program runs it, played through the event system with
// a finger that steers toward places like a player would.
class ProductionE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "island-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dataDir = dir;
  }
  void TearDown() override {
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  // Starts (or restarts) the game on this device.
  void Start() {
    session.reset();
    IslandOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.dt = 1.0f / 30.0f;
    session = std::make_unique<GameSession>(options, true);
    Step();
  }
  // Writes values into the device's store before the game starts.
  void Preset(std::initializer_list<std::pair<const char*, int>> values) {
    engine::PreferenceStore store(dataDir / engine::PreferenceStore::kFileName);
    for (const auto& [key, value] : values) store.SetInt(key, value);
  }
  engine::Scene& scene() { return session->scene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session->Step(1.0f / 30.0f);
  }
  void Run(double seconds) { Step(static_cast<int>(std::ceil(seconds * 30))); }
  PlayerController& player() {
    return dynamic_cast<PlayerController&>(*GameManager::Instance()->playerController);
  }
  void Pointer(engine::PointerEvent::Type type, glm::vec2 at) {
    scene().input().PushPointer({type, at, 0});
  }
  int Gold() { return UserManager::Instance()->GetGoldNuggets(); }

  // A tap in the middle of the screen (the tutorial takes the first one).
  void Tap() {
    Pointer(engine::PointerEvent::Type::Down, kCenter);
    Step();
    Pointer(engine::PointerEvent::Type::Up, kCenter);
    Step();
  }
  // Presses, drags toward `target` until the player is within `radius` of it (on the ground),
  // and lifts the finger there. False when it takes longer than `maxSeconds`.
  bool WalkTo(glm::vec3 target, float radius = 0.4f, double maxSeconds = 20) {
    Pointer(engine::PointerEvent::Type::Down, kCenter);
    Step();
    const double end = scene().time().time + maxSeconds;
    while (scene().time().time < end) {
      glm::vec3 d = target - player().transform().position();
      d.y = 0;
      if (glm::length(d) < radius) {
        Pointer(engine::PointerEvent::Type::Up, kCenter + last);
        Step();
        return true;
      }
      // The finger's offset from the press sets the heading: yaw = atan2(-dy, dx) - 90 degrees.
      const float yaw = std::atan2(d.x, d.z);
      const float a = yaw + 1.5707964f;
      last = glm::vec2(std::cos(a), -std::sin(a)) * 150.0f;
      Pointer(engine::PointerEvent::Type::Move, kCenter + last);
      Step();
    }
    Pointer(engine::PointerEvent::Type::Up, kCenter + last);
    Step();
    return false;
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    std::vector<engine::Transform*> stack;
    engine::WalkTrees(scene().roots(), stack, [&](engine::Transform& t) {
      if (T* c = t.gameObject().template GetComponent<T>(); c && c->isLive()) out.push_back(c);
    });
    return out;
  }

  static constexpr glm::vec2 kCenter{540, 960};
  glm::vec2 last{0, 0};
  std::filesystem::path dataDir;
  std::unique_ptr<GameSession> session;
};

TEST_F(ProductionE2ETest, ANewGameBuysASpotCarriesCoconutsToAFactoryAndCollectsTheGold) {
  Start();
  EXPECT_EQ(Gold(), 20) << "a fresh device starts with 20 gold";
  Tap();

  // The first palm spot (price 10): one release on it buys it.
  engine::GameObject* palmSpot = scene().Find("Spots/PalmSpot0");
  ASSERT_NE(palmSpot, nullptr);
  const glm::vec3 palmSpotAt = palmSpot->transform().position();
  ASSERT_TRUE(WalkTo(palmSpotAt));
  Run(0.2);
  EXPECT_EQ(Gold(), 10);
  EXPECT_EQ(scene().Find("Spots/PalmSpot0"), nullptr) << "replaced by what it builds";
  ASSERT_EQ(ProductionManager::Instance()->builtPalms().size(), 2u) << "the starter palm and it";

  // Gather under the starter palm until the stack is full.
  const glm::vec3 palmAt = scene().Find("StarterPalm")->transform().position();
  ASSERT_TRUE(WalkTo(palmAt + glm::vec3(1.2f, 0, 1.2f)));
  for (int i = 0; i < 60 * 30 && player().coconutStack().size() < 6; ++i) Step();
  ASSERT_EQ(player().coconutStack().size(), 6u);

  // Into the starter factory; the coconuts go in after the finger is lifted there.
  FactoryController& factory = *scene().Find("StarterFactory")->GetComponent<FactoryController>();
  const glm::vec3 factoryAt = factory.transform().position();
  ASSERT_TRUE(WalkTo(factoryAt + glm::vec3(-0.5f, 0, 2.2f)));
  Run(1.0);
  EXPECT_TRUE(player().coconutStack().empty());
  const RunStats& stats = scene().Service<RunStats>();
  EXPECT_EQ(stats.coconutsDelivered, 6);
  // Every nugget is one gold: those the player picks up from where it waits and those it
  // walks over.
  const int before = Gold();
  Run(1.0 + 6 * 1.33 + 0.5);
  EXPECT_EQ(stats.nuggetsMade, 6);

  const engine::Transform& pile = *factory.transform().Find("nuggets");
  for (float dx : {0.72f, 0.24f, -0.24f, -0.72f}) {
    WalkTo(factory.transform().TransformPoint(pile.localPosition() + glm::vec3(dx, 0, -0.84f)),
           0.25f, 5);
  }
  Run(0.5);
  EXPECT_GT(Gold(), before);
  EXPECT_EQ(Gold(), before + (6 - factory.GetNumberOfNuggets()));

  // A restart builds the bought spot again and keeps the gold.
  const int gold = Gold();
  Start();
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(scene().Find("Spots/PalmSpot0"), nullptr);
  const auto& palms = ProductionManager::Instance()->builtPalms();
  ASSERT_EQ(palms.size(), 2u);
  const auto bought = std::find_if(palms.begin(), palms.end(), [](const auto& p) {
    return p->gameObject().name() != "StarterPalm";
  });
  ASSERT_NE(bought, palms.end());
  const glm::vec3 rebuilt = (*bought)->transform().position();
  EXPECT_NEAR(rebuilt.x, palmSpotAt.x, 1e-4f);
  EXPECT_NEAR(rebuilt.z, palmSpotAt.z, 1e-4f);
  EXPECT_NE(scene().Find("Spots/FactorySpot1"), nullptr) << "what was not bought is still for sale";
}

// With a palm and a factory bought and two helpers hired, nobody touching the screen, coconuts
// reach the factories and nuggets pile up.
TEST_F(ProductionE2ETest, HelpersAloneKeepTheFactoriesBusy) {
  Preset({{"helper_hire_level", 3}, {"coconut-0", 1}, {"factory-1", 1}});
  Start();
  ASSERT_EQ(HelperManager::Instance()->helperCount(), 2);
  // The starter palm and factory serve helpers too, beside the bought ones.
  ASSERT_EQ(ProductionManager::Instance()->builtPalms().size(), 2u);
  ASSERT_EQ(ProductionManager::Instance()->builtFactories().size(), 2u);
  FactoryController& built = *ProductionManager::Instance()->builtFactories().back();
  // What the bought factory took in and put out: the game's events nearer to it than to the
  // starter factory.
  const glm::vec3 at = built.transform().position();
  const glm::vec3 other =
      ProductionManager::Instance()->builtFactories().front()->transform().position();
  auto heardAt = [&](GameEvent::Type type) {
    auto count = std::make_shared<int>(0);
    scene().Service<GameEvents>().Listen([count, type, at, other](const GameEvent& e) {
      if (e.type == type && glm::distance(e.position, at) < glm::distance(e.position, other))
        ++*count;
    });
    return count;
  };
  const std::shared_ptr<int> taken = heardAt(GameEvent::Type::CoconutDelivered);
  const std::shared_ptr<int> made = heardAt(GameEvent::Type::NuggetMade);
  size_t maxListed = 0;
  for (int i = 0; i < 180 * 30; ++i) {
    Step();
    maxListed = std::max(maxListed, ProductionManager::Instance()->handedOut().size());
  }
  EXPECT_GE(*taken, 6) << "helpers brought coconuts";
  EXPECT_GE(*made, 6);
  EXPECT_GT(built.GetNumberOfNuggets(), 0) << "nobody collects: the pile grows";
  EXPECT_LE(maxListed, 2u) << "at most one target per helper";
  EXPECT_EQ(Gold(), 20) << "helpers never collect";

  Start();
  EXPECT_EQ(HelperManager::Instance()->helperCount(), 2) << "hired helpers come back";
  std::vector<PlayerController*> helpers;
  for (PlayerController* pc : All<PlayerController>())
    if (pc->isHelper) helpers.push_back(pc);
  EXPECT_EQ(helpers.size(), 2u);
}

}  // namespace
}  // namespace island
