/*
 * Drives the demo through key presses and direct calls and checks what comes of them: which
 * character the camera targets, where that character goes, where the crown hangs and who plays an
 * animation. Most scene tests load the real stage from disk; the one on key order builds a small
 * scene with a camera that records its calls. Keys are pushed into the scene's input and take
 * effect when frames are stepped, so a check follows a step or a run. The split of the animation
 * buttons into rows needs no scene.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputState.h"
#include "engine/core/Scene.h"
#include "engine/scene_io/SceneLoader.h"
#include "game/demo/CameraLogic.h"
#include "game/demo/Demo.h"
#include "game/demo/DemoCharacterController.h"
#include "game/demo/DemoUI.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using island::testing::GameWorld;

// Camera logic that remembers the order of its calls.
class RecordingCameraLogic final : public CameraLogic {
 public:
  static constexpr const char* kTypeName = "RecordingCameraLogic";
  std::string_view TypeName() const override { return kTypeName; }
  // Notes the call, then hands it to the base so that the index still moves. The trailing space
  // separates the entries, which is why the compared text ends in one.
  void PreviousTarget() override {
    calls += "previous ";
    CameraLogic::PreviousTarget();
  }
  void NextTarget() override {
    calls += "next ";
    CameraLogic::NextTarget();
  }
  std::string calls;
};

TEST(Demo, AnimationButtonRows) {
  struct Case {
    size_t names, first, second;
  };
  for (const Case& c : {Case{13, 7, 6}, Case{2, 2, 0}, Case{3, 2, 1}, Case{1, 1, 0}, Case{0, 0, 0},
                        Case{4, 3, 1}}) {
    // The cases fit min(n, n / 2 + 1): 13 gives 7 and 6, 4 gives 3 and 1 rather than an even
    // split, and the cap keeps 0 at 0.
    const auto [first, second] = Demo::ButtonRows(c.names);
    EXPECT_EQ(first, c.first) << c.names << " names";
    EXPECT_EQ(second, c.second) << c.names << " names";
  }
  EXPECT_EQ(Demo().m_animations.size(), 13u);
  // Index 7 is the first past the seven names of the first row.
  EXPECT_EQ(Demo().m_animations[7], "Wave");
}

class DemoScene : public ::testing::Test {
 protected:
  DemoScene() {
    // A function-local static runs its initialiser once per process, while the fixture is built
    // anew for each test, so the type is registered a single time and before a scene names it.
    static const bool registered = [] {
      engine::ComponentRegistry::Global().Register<RecordingCameraLogic>();
      return true;
    }();
    (void)registered;
  }
  // The demo's own stage, with every character of the game.
  void LoadCharacters() {
    engine::SceneLoader::LoadScene(world.scene(),
                                   GameWorld::AssetDir() / "scenes" / "characters.json",
                                   GameWorld::AssetDir() / "templates");
  }
  // Looks at direct children in their order and skips those without an Animator.
  std::vector<engine::Animator*> Animators(const char* parent) {
    std::vector<engine::Animator*> out;
    for (const engine::Transform* t : world.Find(parent).transform().children())
      if (auto* a = t->gameObject().GetComponent<engine::Animator>()) out.push_back(a);
    return out;
  }
  engine::InputState& input() { return world.scene().input(); }
  GameWorld world;
};

TEST_F(DemoScene, TheCrownFollowsTheCharacterTheCameraLooksAtAndEveryoneWearsANameBar) {
  LoadCharacters();
  world.Step(2);
  auto& camera = world.Get<CameraLogic>("Camera");
  const engine::Transform& crown = world.Find("Crown").transform();
  // The bound is inclusive: with n targets, step n comes after n calls of NextTarget and looks at
  // the first one again.
  for (int step = 0; step <= static_cast<int>(camera.targets.size()); ++step) {
    SCOPED_TRACE(step);
    const engine::Transform* target = camera.CurrentTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_NEAR(crown.position().x, target->position().x, 1e-4f);
    EXPECT_NEAR(crown.position().z, target->position().z, 1e-4f);
    EXPECT_GT(crown.position().y, target->position().y + 1.9f) << "over the head";
    camera.NextTarget();  // and round again past the last
    world.Step();
  }
  for (const engine::Transform* character : world.Find("Characters").transform().children()) {
    SCOPED_TRACE(character->gameObject().name());
    EXPECT_NE(character->Find("NameBar/Bar/Name"), nullptr);
  }
}

TEST_F(DemoScene, QAndEInOneFrameGoBackThenForward) {
  world.Load(R"({"objects": [
      {"name": "A"}, {"name": "B"}, {"name": "C"},
      {"name": "Camera", "components": [{"type": "RecordingCameraLogic", "targets": ["A", "B", "C"]}]},
      {"name": "Controls", "components": [{"type": "Demo", "m_cameraLogic": "Camera"},
                                           {"type": "DemoUI"}]}]})");
  auto& logic = world.Get<RecordingCameraLogic>("Camera");
  world.Step(1);
  input().PushKeyDown('q');
  // Both keys go in before one step and so belong to the same frame. From index 0 the camera goes
  // back to 2 and then forward to 0 again.
  input().PushKeyDown('e');
  world.Step(1);
  EXPECT_EQ(logic.calls, "previous next ");
  EXPECT_EQ(logic.currentIndex(), 0);
  input().PushKeyDown('q');
  world.Step(1);
  EXPECT_EQ(logic.currentIndex(), 2) << "back from the first wraps to the last";
  input().PushKeyDown('e');
  world.Step(1);
  EXPECT_EQ(logic.currentIndex(), 0) << "on from the last wraps to the first";
  // Neither key was released, so these frames also show that a held key does not switch again.
  world.Step(10);
  EXPECT_EQ(logic.calls, "previous next previous next ") << "only key presses switch";
}

TEST_F(DemoScene, WaveReachesEveryCharacterPresentAtStartAndNoLaterOne) {
  LoadCharacters();
  world.Step(2);
  const std::vector<engine::Animator*> first = Animators("Characters");
  ASSERT_EQ(first.size(), 6u);
  auto& demo = world.Get<Demo>("Controls");
  EXPECT_EQ(demo.m_animators.size(), first.size());
  // A character that arrives after the demo started.
  world.Load(R"({"objects": [{"name": "Late", "children": [{"name": "Newcomer",
      "components": [{"type": "Animator", "controller": {"parameters": [{"name": "Wave", "type": "trigger"}],
        "states": [{"name": "idle"}, {"name": "Wave"}],
        "transitions": [{"from": "*", "to": "Wave", "conditions": [{"parameter": "Wave", "mode": "if"}]}]}}]}]}]})");
  world.Step(1);
  demo.PlayAnimation("Wave");
  world.Step(1);
  for (engine::Animator* a : first)
    EXPECT_EQ(a->currentStateName(), "Wave") << a->gameObject().name();
  // The newcomer has the same trigger and a transition for it, so it would have waved had the demo
  // reached it.
  EXPECT_EQ(Animators("Late")[0]->currentStateName(), "idle");
  // Each plays its wave once, then stands again.
  world.Run(2.5);
  for (engine::Animator* a : first)
    EXPECT_EQ(a->currentStateName(), "idle") << a->gameObject().name();
}

TEST_F(DemoScene, EveryAnimationButtonNamesAStateOfEveryCharacter) {
  LoadCharacters();
  world.Step(1);
  const Demo& demo = world.Get<Demo>("Controls");
  for (engine::Animator* a : Animators("Characters"))
    for (const std::string& name : demo.m_animations) {
      EXPECT_TRUE(a->HasParameter(name)) << a->gameObject().name() << " " << name;
      // A button's name has to work twice, as the parameter to set and as the state to play. A
      // negative index means that there is no such state.
      EXPECT_GE(a->definition()->FindState(name), 0) << a->gameObject().name() << " " << name;
    }
}

// The instruction lines are true: the keys move the character the camera looks at.
TEST_F(DemoScene, KeysRunWalkAndJumpTheCurrentCharacter) {
  LoadCharacters();
  world.Step(30);  // settle on the ground
  auto& logic = world.Get<CameraLogic>("Camera");
  engine::Transform* player = logic.CurrentTarget();
  ASSERT_NE(player, nullptr);
  const auto& controller = world.Get<DemoCharacterController>("Camera");
  const glm::vec3 start = player->position();

  input().PushKeyDown('w');  // held from now on
  // After one second the distance covered can be compared directly with the speed read from the
  // controller.
  world.Run(1.0);
  const glm::vec3 ran = player->position();
  // The camera looks along -z, so "up" runs away from it.
  EXPECT_NEAR(start.z - ran.z, controller.runSpeed, 0.35f);
  EXPECT_NEAR(ran.x, start.x, 0.05f);
  EXPECT_EQ(player->gameObject().GetComponent<engine::Animator>()->currentStateName(), "run");

  // W is still down, so Shift alone turns the run into a walk; the distance is taken from where
  // the run ended.
  input().PushKeyDown(engine::keys::kLeftShift);
  world.Run(1.0);
  EXPECT_NEAR(ran.z - player->position().z, controller.walkSpeed, 0.2f);
  EXPECT_EQ(player->gameObject().GetComponent<engine::Animator>()->currentStateName(), "walk");
  input().PushKeyUp('w');
  input().PushKeyUp(engine::keys::kLeftShift);
  // Time to come to rest, so that stood.y is a standing height to measure the jump against.
  world.Run(0.3);
  const glm::vec3 stood = player->position();

  input().PushKeyDown(engine::keys::kSpace);
  world.Step(1);
  input().PushKeyUp(engine::keys::kSpace);
  // The peak is tracked frame by frame because its frame is not known in advance; the ninety
  // frames must also cover the landing checked below.
  float highest = stood.y;
  for (int i = 0; i < 90; ++i) {
    world.Step(1);
    highest = std::max(highest, player->position().y);
  }
  EXPECT_GT(highest - stood.y, 0.5f) << "Space jumps";
  EXPECT_NEAR(player->position().y, stood.y, 0.05f) << "and lands again";

  // The next character is steered after E; the first stays where it is.
  input().PushKeyDown('e');
  world.Step(1);
  engine::Transform* helper = logic.CurrentTarget();
  ASSERT_NE(helper, player);
  // Both positions are taken after the switch and before D, so they show which of the two that key
  // moves.
  const glm::vec3 helperStart = helper->position(), playerAt = player->position();
  input().PushKeyDown('d');
  world.Run(0.5);
  // The camera looks along -z, so its right is -x.
  EXPECT_GT(helperStart.x - helper->position().x, 1.5f) << "right runs to the camera's right";
  EXPECT_NEAR(glm::length(player->position() - playerAt), 0.0f, 0.01f);
}

}  // namespace
}  // namespace island
