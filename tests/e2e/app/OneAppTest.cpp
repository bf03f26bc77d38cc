// One app: the word round opened from the island's settings, played, and left for the island
// where the player was; scenes left and loaded again and again with nothing left behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/IslandOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/UserManager.h"
#include "game/text/WordRoundController.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

class OneAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IslandOptions options;
    options.headless = true;
    options.dataDir = dir.path().string();
    options.screenWidth = 540;
    options.screenHeight = 960;
    session = std::make_unique<GameSession>(options, true);
    Step(10);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session->Step(kDt);
  }
  // A finger on the middle of `path` in the scene the player is in, lifted a frame later.
  void Tap(const std::string& path) {
    engine::Scene& scene = session->scene();
    engine::GameObject* target = scene.Find(path);
    ASSERT_NE(target, nullptr) << path;
    ASSERT_TRUE(target->activeInHierarchy()) << path;
    const engine::UiRect r =
        target->GetComponent<engine::RectTransform>()->screenRect().Normalized();
    const glm::vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    scene.input().PushPointer({engine::PointerEvent::Type::Down, at, 1});
    Step();
    scene.input().PushPointer({engine::PointerEvent::Type::Up, at, 1});
    Step(2);
  }
  glm::vec3 PlayerAt() { return GameManager::Instance()->playerController->transform().position(); }

  static constexpr float kDt = 1.0f / 20.0f;
  engine::test::TempDir dir;  // first: removed after the session has closed its store
  std::unique_ptr<GameSession> session;
};

TEST_F(OneAppTest, TheWordRoundFromTheSettingsAndBackToTheIslandWhereThePlayerWas) {
  Tap("Canvas/Tutorial");  // the first touch takes the tutorial away
  UserManager::Instance()->AddGoldNuggets(7);
  const glm::vec3 playerAt = PlayerAt();
  Tap("Canvas/InGame/SettingsButton");
  Tap("Canvas/InGame/Settings/Panel/WordRound");
  ASSERT_TRUE(session->overOpen());
  engine::Scene& island = session->firstScene();
  EXPECT_TRUE(island.appPaused()) << "the island waits in the background";
  EXPECT_EQ(GameManager::Instance(), nullptr) << "the word round is current, with its own managers";
  const double islandTime = island.time().time;

  // The round plays to its end; the island's time stands meanwhile.
  WordRoundController* round = session->scene().FindComponent<WordRoundController>();
  ASSERT_NE(round, nullptr);
  for (int i = 0; i < 120 * 20 && round->phase() != WordRoundController::Phase::Over; ++i) Step();
  ASSERT_EQ(round->phase(), WordRoundController::Phase::Over);
  EXPECT_EQ(island.time().time, islandTime);

  engine::GameObject* back = session->scene().Find("Canvas/GameOver/Panel/Back");
  ASSERT_NE(back, nullptr);
  Step(40);  // the keyboard slides away from the buttons
  Tap("Canvas/GameOver/Panel/Back");
  ASSERT_FALSE(session->overOpen());
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_FALSE(island.appPaused());
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 27);
  EXPECT_LT(glm::distance(PlayerAt(), playerAt), 1e-3f) << "where the player was";
  EXPECT_FALSE(session->scene().Find("Canvas/InGame/Settings")->activeSelf())
      << "the settings popup closed on the way";
  Step(20);
  EXPECT_GT(island.time().time, islandTime) << "the island goes on";
}

TEST_F(OneAppTest, FiftyRoundTripsLeaveNothingBehind) {
  // The island lives on between the trips (its palms grow coconuts): what is counted is what a
  // trip leaves behind.
  for (int trip = 0; trip < 50; ++trip) {
    const size_t objects = engine::Object::LiveCount();
    session->OpenOver("words");
    Step(3);
    EXPECT_GT(engine::Object::LiveCount(), objects + 100) << "the word round was there";
    session->CloseOver();
    ASSERT_EQ(engine::Object::LiveCount(), objects) << "after round trip " << trip;
    Step();
  }
  EXPECT_NE(UserManager::Instance(), nullptr);
}

TEST(OneAppStandaloneTest, TheWordRoundOnItsOwnHasNoWayBack) {
  const engine::test::TempDir dir;
  IslandOptions options;
  options.headless = true;
  options.dataDir = dir.path().string();
  options.scene = "words";
  GameSession session(options, true);
  for (int i = 0; i < 70 * 20; ++i) session.Step(1.0f / 20.0f);
  ASSERT_TRUE(session.scene().Find("Canvas/GameOver")->activeInHierarchy());
  engine::GameObject* back = session.scene().Find("Canvas/GameOver/Panel/Back");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->activeInHierarchy());
  EXPECT_FALSE(session.overOpen());
}

}  // namespace
}  // namespace island
