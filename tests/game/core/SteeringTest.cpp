// The player's steering: a joystick centred where the finger went down, a fixed run speed,
// gravity, the timed switch-offs other parts use, and the two upgrade zones.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterMover.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/FootstepController.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "tests/game/core/CoreSceneText.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using testing::SceneText;

// A zone of the given tag: a trigger 2 units wide whose near edge is at z = `z`.
std::string Zone(const std::string& name, const std::string& tag, float x, float z) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
         std::to_string(x) + ", 0, " + std::to_string(z + 1) +
         R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0],
         "size": [2, 1, 2]}]})";
}

class SteeringTest : public ::testing::Test {
 protected:
  void Load(bool ground = true, glm::vec3 at = {0, 0, 0},
            std::initializer_list<std::string> extra = {}) {
    std::initializer_list<std::string> base = {testing::CoreManagers(),
                                               SceneText::Player("Player", at)};
    std::string text = R"({"objects": [)" + *base.begin() + "," + *(base.begin() + 1);
    if (ground) text += "," + SceneText::Ground();
    for (const std::string& e : extra) text += "," + e;
    world.Load(text + "]}");
    GameManager::Instance()->playerController = &player();
    world.Step(5);  // set-up, and settle on the ground
  }
  PlayerController& player() { return world.Get<PlayerController>("Player"); }
  glm::vec3 position() { return player().transform().position(); }
  float yaw() { return player().transform().eulerAngles().y; }
  bool running() { return world.Get<engine::Animator>("Player").GetBool("run"); }
  GameManager& game() { return *GameManager::Instance(); }

  testing::GameWorld world;
};

TEST_F(SteeringTest, HeadingFollowsTheFingerAndTheRunIsFiveUnitsASecond) {
  struct Case {
    const char* finger;
    glm::vec2 offset;  // screen pixels from the touch-down point
    float yaw;         // degrees, 0 faces +z
    glm::vec3 facing;
  };
  const Case cases[] = {
      {"right", {120, 0}, 270, {-1, 0, 0}},
      {"up", {0, 120}, 180, {0, 0, -1}},
      {"left", {-120, 0}, 90, {1, 0, 0}},
      {"down", {0, -120}, 0, {0, 0, 1}},
      {"up and right", {50, 50}, 225, {-0.7071f, 0, -0.7071f}},
      {"a little down and left", {-0.01f, -0.01f}, 45, {0.7071f, 0, 0.7071f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finger);
    world.Restart();
    Load();
    const glm::vec2 down{540, 960};
    game().HandleTouchDown(down);
    game().HandleDrag(down + c.offset * 0.5f);
    game().HandleDrag(down + c.offset);
    EXPECT_TRUE(player().moving());
    EXPECT_TRUE(running());
    EXPECT_NEAR(std::fmod(yaw() + 360.0f, 360.0f), c.yaw, 1e-3);
    const glm::vec3 start = position();
    world.Run(1.0);
    const glm::vec3 moved = position() - start;
    EXPECT_NEAR(moved.x, c.facing.x * 5, 0.05);
    EXPECT_NEAR(moved.z, c.facing.z * 5, 0.05);
    EXPECT_NEAR(moved.y, 0, 0.02) << "stays on the ground";
  }
}

TEST_F(SteeringTest, AnyDragLengthGivesTheSameFullSpeed) {
  for (float pixels : {0.001f, 1.0f, 40.0f, 5000.0f}) {
    SCOPED_TRACE(pixels);
    world.Restart();
    Load();
    game().HandleTouchDown({300, 300});
    game().HandleDrag({300 + pixels, 300});
    const float x0 = position().x;
    world.Run(0.5);
    EXPECT_NEAR(x0 - position().x, 2.5, 0.03);
  }
}

TEST_F(SteeringTest, APressWithoutADragNeverMovesNorTurns) {
  Load();
  const glm::vec3 start = position();
  const float startYaw = yaw();
  game().HandleTouchDown({500, 500});
  world.Run(1.0);
  EXPECT_FALSE(player().moving());
  EXPECT_FALSE(running());
  game().HandleTouchUp({500, 500});
  world.Run(0.5);
  EXPECT_NEAR(glm::distance(position(), start), 0, 1e-3);
  EXPECT_NEAR(yaw(), startYaw, 1e-4);
}

TEST_F(SteeringTest, ADragOnTheTouchDownPointTurnsButStartsNothing) {
  Load();
  game().HandleTouchDown({500, 500});
  game().HandleDrag({500, 500});
  EXPECT_FALSE(player().moving());
  EXPECT_NEAR(yaw(), 270, 1e-3) << "atan2(0, 0) is 0, so the heading is -90";
  world.Run(0.5);
  EXPECT_NEAR(position().x, 0, 1e-3);

  // Running, the finger coming back keeps the run going (facing -x).
  game().HandleDrag({500, 600});
  EXPECT_TRUE(player().moving());
  game().HandleDrag({500, 500});
  EXPECT_TRUE(player().moving());
  const float x0 = position().x;
  world.Run(0.5);
  EXPECT_NEAR(x0 - position().x, 2.5, 0.03);
}

TEST_F(SteeringTest, DragsWithoutAPressAreIgnored) {
  Load();
  game().HandleDrag({900, 900});
  world.Run(0.5);
  EXPECT_FALSE(player().moving());
  EXPECT_NEAR(glm::length(position()), 0, 1e-3);
}

TEST_F(SteeringTest, ReleaseStopsAtOnceAndKeepsTheHeading) {
  Load();
  game().HandleTouchDown({500, 500});
  game().HandleDrag({400, 500});  // left: faces +x
  world.Run(0.5);
  game().HandleTouchUp({400, 500});
  EXPECT_FALSE(player().moving());
  EXPECT_FALSE(running());
  const glm::vec3 stopped = position();
  world.Run(0.5);
  EXPECT_NEAR(glm::distance(position(), stopped), 0, 1e-3);
  EXPECT_NEAR(yaw(), 90, 1e-3);
  // A drag after the release does nothing until the next press.
  game().HandleDrag({300, 500});
  world.Run(0.2);
  EXPECT_NEAR(glm::distance(position(), stopped), 0, 1e-3);
}

TEST_F(SteeringTest, FootstepsFallOncePerStrideOfTheRunLeftAndRightInTurn) {
  Load();
  std::vector<int> feet;
  world.scene().Service<GameEvents>().Listen([&](const GameEvent& e) {
    if (e.type == GameEvent::Type::Footstep) feet.push_back(e.amount);
  });
  auto& steps = *world.Find("Player").AddComponent<FootstepController>();
  world.Run(0.5);
  EXPECT_TRUE(feet.empty()) << "standing still";
  game().HandleTouchDown({500, 500});
  game().HandleDrag({400, 500});
  world.Run(2.0);  // ten units at five a second: nine strides of 1.1
  game().HandleTouchUp({400, 500});
  EXPECT_EQ(feet, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1}));
  EXPECT_EQ(steps.steps(), 9);
  // Put somewhere by the game (as at a spot's exit) is no step, nor is standing there.
  world.Place(world.Find("Player"), position() + glm::vec3(6, 0, 0));
  world.Run(0.5);
  EXPECT_EQ(feet.size(), 9u);
}

TEST_F(SteeringTest, ASecondPressMovesTheCentreAndKeepsTheRun) {
  Load();
  game().HandleTouchDown({500, 500});
  game().HandleDrag({600, 500});       // right: faces -x
  game().HandleTouchDown({800, 800});  // another finger
  EXPECT_TRUE(player().moving());
  game().HandleDrag({800, 700});  // below the new centre: faces +z
  EXPECT_NEAR(yaw(), 0, 1e-3);
  const glm::vec3 start = position();
  world.Run(0.5);
  EXPECT_NEAR(position().z - start.z, 2.5, 0.03);
  game().HandleTouchUp({800, 700});
  EXPECT_FALSE(player().moving());
}

TEST_F(SteeringTest, FallsWithGravityTwenty) {
  Load(false, {0, 100, 0});
  world.Run(1.0);
  // From rest, each frame adds 20 x dt to the fall speed, then moves by it: after n frames
  // the drop is 20 dt^2 n (n + 1) / 2, close to 10 t^2.
  const double n = static_cast<double>(world.scene().time().frameCount);
  const double dt = world.dt;
  EXPECT_NEAR(100 - position().y, 10 * dt * dt * n * (n + 1), 1e-3);
  EXPECT_NEAR(position().x, 0, 1e-4);
}

TEST_F(SteeringTest, ReleasedInTheAirItFallsStraightDown) {
  // A small floor: running off its edge leaves the player in the air, still moving.
  world.Load(
      R"({"objects": [)" + testing::CoreManagers() + "," + SceneText::Player("Player", {0, 0, 0}) +
      R"(, {"name": "Ledge", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [3, 1, 3]}]}]})");
  GameManager::Instance()->playerController = &player();
  world.Step(5);
  game().HandleTouchDown({500, 500});
  game().HandleDrag({400, 500});  // faces +x
  ASSERT_TRUE(world.RunUntil([&] { return position().y < -0.5f; }, 3.0));
  const glm::vec3 before = position();
  world.Step();
  EXPECT_GT(position().x - before.x, 0.05) << "in the air it still flies on";

  game().HandleTouchUp({400, 500});
  const glm::vec3 released = position();
  world.Step();
  const float drop1 = released.y - position().y;
  const glm::vec3 p1 = position();
  world.Step();
  const float drop2 = p1.y - position().y;
  EXPECT_NEAR(position().x, released.x, 1e-4);
  EXPECT_NEAR(position().z, released.z, 1e-4);
  EXPECT_NEAR(drop2 - drop1, 20 * world.dt * world.dt, 1e-4) << "accelerating at 20 units/s^2";
}

TEST_F(SteeringTest, TurningInTheAirChangesTheFacingNotThePath) {
  world.Load(
      R"({"objects": [)" + testing::CoreManagers() + "," + SceneText::Player("Player", {0, 0, 0}) +
      R"(, {"name": "Ledge", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [3, 1, 3]}]}]})");
  GameManager::Instance()->playerController = &player();
  world.Step(5);
  game().HandleTouchDown({500, 500});
  game().HandleDrag({400, 500});  // faces +x
  ASSERT_TRUE(world.RunUntil([&] { return position().y < -0.5f; }, 3.0));
  game().HandleDrag({500, 400});  // faces +z now
  EXPECT_NEAR(yaw(), 0, 1e-3);
  const glm::vec3 before = position();
  world.Run(0.2);
  EXPECT_NEAR(position().x - before.x, 1.0, 0.03);
  EXPECT_NEAR(position().z, before.z, 1e-3);
}

TEST_F(SteeringTest, DisableCollidersForHalfASecond) {
  Load();
  auto& mover = world.Get<engine::CharacterMover>("Player");
  game().HandleTouchDown({500, 500});
  game().HandleDrag({400, 500});  // faces +x
  player().DisableColliders(0.5f);
  EXPECT_FALSE(player().movementEnabled());
  EXPECT_FALSE(mover.isLive());
  // A disabled mover lets the player be put anywhere, as a bought spot does with its exit.
  player().transform().SetPosition({10, 0, 10});
  world.Run(0.45);
  EXPECT_NEAR(glm::distance(position(), glm::vec3(10, 0, 10)), 0, 1e-3)
      << "neither moves nor falls";
  EXPECT_FALSE(mover.inWorld());
  world.Run(0.1);
  EXPECT_TRUE(player().movementEnabled());
  EXPECT_TRUE(mover.isLive());
  EXPECT_TRUE(mover.inWorld());
  const float x0 = position().x;
  world.Run(0.4);
  EXPECT_NEAR(position().x - x0, 2.0, 0.05) << "the finger stayed down, so it runs on";
}

TEST_F(SteeringTest, TheEarliestReEnableWins) {
  Load();
  player().DisableColliders(0.5f);
  world.Run(0.2);
  player().DisableColliders(2.0f);
  world.Run(0.35);
  EXPECT_TRUE(player().movementEnabled());
  EXPECT_TRUE(world.Get<engine::CharacterMover>("Player").isLive());
}

TEST_F(SteeringTest, SwitchOffsWithoutADurationLastUntilSwitchedOn) {
  Load();
  game().HandleTouchDown({500, 500});
  game().HandleDrag({400, 500});
  for (float duration : {0.0f, -1.0f}) {
    player().DisableMovements(duration);
    const glm::vec3 held = position();
    world.Run(3.0);
    EXPECT_FALSE(player().movementEnabled()) << duration;
    EXPECT_NEAR(glm::distance(position(), held), 0, 1e-3) << duration;
    // Touches still steer while it is switched off.
    game().HandleDrag({500, 600});
    EXPECT_NEAR(yaw(), 180, 1e-3);
    player().EnableMovements();
    world.Run(0.2);
    EXPECT_NEAR(held.z - position().z, 1.0, 0.05) << duration;
    game().HandleDrag({400, 500});
  }
  player().DisableColliders(0);
  world.Run(2.0);
  EXPECT_FALSE(world.Get<engine::CharacterMover>("Player").isLive());
  player().DisableMovements(0.25f);
  world.Run(0.3);
  EXPECT_TRUE(player().movementEnabled());
}

TEST_F(SteeringTest, MoveDisplacesAtOnce) {
  Load();
  const glm::vec3 start = position();
  player().Move({1.5f, 0, -0.5f});
  EXPECT_NEAR(position().x - start.x, 1.5, 0.02);
  EXPECT_NEAR(position().z - start.z, -0.5, 0.02);
}

TEST_F(SteeringTest, CapacityFollowsUpgradesOfItsOwnKindAtOnce) {
  Load();
  UserManager& user = *UserManager::Instance();
  EXPECT_EQ(player().capacity(), 6);
  user.IncrementUpgradeLevel(UpgradeType::PlayerCapacity);
  EXPECT_EQ(player().capacity(), 7);
  user.IncrementUpgradeLevel(UpgradeType::HelperCapacity);
  user.IncrementUpgradeLevel(UpgradeType::WorkerSpeed);
  EXPECT_EQ(player().capacity(), 7);
  EXPECT_FALSE(world.Find("Player/MaxText").activeSelf());
  // A restart reads the stored level before the first frame.
  world.Restart();
  Load();
  EXPECT_EQ(player().capacity(), 7);
}

TEST_F(SteeringTest, AHelperIgnoresTheFinger) {
  world.Load(R"({"objects": [)" + testing::CoreManagers() + "," + SceneText::Ground() + "," +
             SceneText::Player("Helper", {0, 0, 0}) + "]}");
  auto& helper = world.Get<PlayerController>("Helper");
  helper.isHelper = true;  // before its first frame, as the helper template sets it
  world.Step(5);
  helper.HandleTouchDown({500, 500});
  helper.HandleDrag({400, 500});
  world.Run(0.5);
  EXPECT_FALSE(helper.moving());
  EXPECT_NEAR(glm::length(helper.transform().position()), 0, 1e-3);
}

TEST_F(SteeringTest, APressClosesBothPanels) {
  Load();
  InGameUIController& hud = *InGameUIController::Instance();
  hud.ShowManagerUI(true);
  hud.ShowHrUI(true);
  ASSERT_TRUE(hud.managerShown() && hud.hrShown());
  game().HandleTouchDown({500, 500});
  EXPECT_FALSE(hud.managerShown());
  EXPECT_FALSE(hud.hrShown());
}

TEST_F(SteeringTest, WalkingIntoAZoneStopsThePlayerAndOpensItsPanel) {
  Load(true, {0, 0, 0}, {Zone("ManagerZone", "Manager", 0, 2), Zone("HRZone", "HR", 0, -4)});
  InGameUIController& hud = *InGameUIController::Instance();
  game().HandleTouchDown({500, 500});
  game().HandleDrag({500, 400});  // down: faces +z, into the manager zone
  ASSERT_TRUE(world.RunUntil([&] { return hud.managerShown(); }, 2.0));
  EXPECT_FALSE(player().moving());
  EXPECT_FALSE(running());
  EXPECT_FALSE(hud.hrShown());
  const glm::vec3 stopped = position();
  EXPECT_LT(stopped.z, 2.5);
  // The same finger no longer steers.
  game().HandleDrag({500, 300});
  world.Run(0.5);
  EXPECT_NEAR(glm::distance(position(), stopped), 0, 1e-3);
  // Lift, press again: the panel closes and the player steers, still inside the zone.
  game().HandleTouchUp({500, 300});
  game().HandleTouchDown({500, 500});
  EXPECT_FALSE(hud.managerShown());
  game().HandleDrag({500, 600});  // up: faces -z, back out and on towards the HR zone
  world.Run(0.3);
  EXPECT_FALSE(hud.managerShown()) << "no second opening while still inside";
  ASSERT_TRUE(world.RunUntil([&] { return hud.hrShown(); }, 3.0));
  EXPECT_FALSE(hud.managerShown());
  EXPECT_FALSE(player().moving());
}

TEST_F(SteeringTest, OverlappingZonesOpenOnlyTheFirst) {
  // The HR zone lies inside the manager zone's far half.
  Load(true, {0, 0, 0}, {Zone("ManagerZone", "Manager", 0, 2), Zone("HRZone", "HR", 0, 3)});
  InGameUIController& hud = *InGameUIController::Instance();
  game().HandleTouchDown({500, 500});
  game().HandleDrag({500, 400});
  ASSERT_TRUE(world.RunUntil([&] { return hud.managerShown(); }, 2.0));
  hud.ShowManagerUI(false);
  // Nudge the player on into the HR zone while still inside the manager zone.
  player().DisableMovements();
  player().transform().SetPosition({0, 0, 3.5f});
  world.Run(0.2);
  EXPECT_FALSE(hud.hrShown());
  // Leaving the HR zone alone (still in the manager zone) lets the next entry open again.
  player().transform().SetPosition({0, 0, 2.5f});
  world.Run(0.2);
  player().transform().SetPosition({0, 0, 3.5f});
  world.Run(0.2);
  EXPECT_TRUE(hud.hrShown());
}

// On the island an open panel covers much of the thumb's half of the screen: a drag that starts
// on its background steers as one on the sand does, the panel staying open until the player
// walks out of its zone, and the drag steering on after it has closed.
TEST(IslandPanelSteering, ADragFromAnOpenPanelsBackgroundSteersOutOfTheZone) {
  testing::GameWorld world;
  world.StartIsland();
  InGameUIController& hud = *InGameUIController::Instance();
  engine::GameObject& player = world.Find("Player");
  world.Place(player, world.Find("ManagerZone").transform().position());
  world.Step(2);
  ASSERT_TRUE(hud.managerShown());
  // A corner of the panel's frame, away from its rows and buttons.
  engine::GameObject& frame = world.Find("Canvas/InGame/ManagerPanel/Frame");
  const engine::UiRect r = frame.GetComponent<engine::RectTransform>()->screenRect().Normalized();
  const glm::vec2 at(r.x + 12.0f, r.y + 12.0f);
  ASSERT_EQ(world.scene().Service<engine::EventSystem>().Raycast(at), &frame);
  const glm::vec3 start = player.transform().position();
  world.Press(at);
  world.Step();
  EXPECT_TRUE(hud.managerShown()) << "a press on the background leaves the panel open";
  for (int i = 1; i <= 10; ++i) {
    world.Drag(at + glm::vec2(0, -30.0f * static_cast<float>(i)));  // toward the camera
    world.Step();
  }
  ASSERT_TRUE(world.Get<PlayerController>("Player").moving());
  ASSERT_TRUE(world.RunUntil([&] { return !hud.managerShown(); }, 3.0))
      << "walking out of the zone closes its panel";
  world.Run(0.5);
  EXPECT_TRUE(world.Get<PlayerController>("Player").moving()) << "the same drag steers on";
  EXPECT_GT(glm::distance(player.transform().position(), start), 3.0f);
  world.Release(at);
  world.Step();
  EXPECT_FALSE(world.Get<PlayerController>("Player").moving());
}

}  // namespace
}  // namespace island
