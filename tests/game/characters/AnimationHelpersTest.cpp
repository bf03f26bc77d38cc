/*
 * Tests the animation helpers, from single state behaviours up to the game's own clips. A small
 * hand-written controller drives the timer and bool behaviours frame by frame; the loaded island
 * then shows the player's idle timer at work and that the characters' states name loaded clips.
 * The running clips are sampled and posed without a scene to measure whether planted feet slide.
 * Two short tests cover BotAction and Hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/CharacterPoser.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "game/art/CharacterRigs.h"
#include "game/characters/BotAction.h"
#include "game/characters/Hand.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using island::testing::GameWorld;
using nlohmann::json;

// An animator whose "timed" state carries the three state helpers; "leave" switches
// between it and "other".
json HelperController() {
  // "leave" has no default and starts false, so the ifNot transition leads out of "other" in the
  // first frame. A test sets "leave" to true to get out of "timed" and back to false to return.
  return json::parse(R"({
    "parameters": [ { "name": "leave", "type": "bool" }, { "name": "flag", "type": "bool", "default": true },
                    { "name": "held", "type": "bool", "default": true }, { "name": "t", "type": "float" } ],
    "defaultState": "other",
    "states": [ { "name": "other" },
                { "name": "timed", "behaviours": [
                    { "type": "ResetTimer", "timerName": "t" },
                    { "type": "AnimationSetBool", "m_boolName": "flag" },
                    { "type": "BoolOperator2", "boolName": "held", "status": true } ] } ],
    "transitions": [
      { "from": "other", "to": "timed", "conditions": [ { "parameter": "leave", "mode": "ifNot" } ] },
      { "from": "timed", "to": "other", "conditions": [ { "parameter": "leave", "mode": "if" } ] } ] })");
}

class AnimationHelpers : public ::testing::Test {
 protected:
  // The batch ends when this returns, after the controller is assigned; assigning it later would
  // break the order the batch is there to keep. The animator belongs to the fixture's world, so
  // the reference holds for the whole test.
  engine::Animator& Make() {
    engine::GameObject* go = world.scene().CreateObject("character");
    // Fields are set before creation, as the scene loader does.
    engine::Scene::ConstructionBatch batch(world.scene());
    auto* a = go->AddComponent<engine::Animator>();
    a->controller = HelperController();
    return *a;
  }
  GameWorld world;
};

TEST_F(AnimationHelpers, StateHelpersAreRegisteredByName) {
  const auto& registry = engine::StateMachineBehaviourRegistry::Global();
  for (const char* name : {"AnimationSetBool", "BoolOperator2", "ResetTimer"})
    EXPECT_TRUE(registry.Has(name)) << name;
}

TEST_F(AnimationHelpers, TimerCountsSecondsInItsStateAndStartsAgainFromZero) {
  engine::Animator& a = Make();
  world.Step(1);  // "other" entered, and left at once for "timed"
  ASSERT_EQ(a.currentStateName(), "timed");
  const float dt = world.dt;
  world.Step(9);
  // The frame that enters the state counts as well: one step before the assertion and nine after
  // it make 10 * dt.
  EXPECT_NEAR(a.GetFloat("t"), 10 * dt, 1e-5f);
  a.SetBool("leave", true);
  world.Step(1);
  EXPECT_EQ(a.currentStateName(), "other");
  EXPECT_EQ(a.GetFloat("t"), 0.0f);  // leaving dropped it to zero
  a.SetBool("leave", false);
  world.Step(3);  // back in "timed", entered in the first of these frames
  EXPECT_EQ(a.currentStateName(), "timed");
  // Three steps give 3 * dt, again with the entering frame counted. Had the first stay been kept,
  // this would read about 13 * dt.
  EXPECT_NEAR(a.GetFloat("t"), 3 * dt, 1e-5f) << "the second stay counts from zero";
}

TEST_F(AnimationHelpers, SetBoolClearsOnEnterAndBoolOperatorHoldsTheOpposite) {
  engine::Animator& a = Make();
  // No frame has run yet, so these are the defaults from the JSON. Starting from true is what
  // makes the later change to false visible.
  EXPECT_TRUE(a.GetBool("flag"));
  EXPECT_TRUE(a.GetBool("held"));
  world.Step(1);
  EXPECT_FALSE(a.GetBool("flag")) << "entering the state switched it off";
  EXPECT_FALSE(a.GetBool("held")) << "the opposite of status true";
  // Setting both by hand while the state stays active tells the helpers apart: the one that acts
  // on entering leaves the value alone, the other overwrites it in the next frame.
  a.SetBool("flag", true);
  a.SetBool("held", true);
  world.Step(1);
  EXPECT_TRUE(a.GetBool("flag")) << "only on entering";
  EXPECT_FALSE(a.GetBool("held")) << "written again every frame";
}

TEST(IslandAnimators, AnIdlePlayerFidgetsAfterSixSecondsAndCountsAgainAfterwards) {
  GameWorld world;
  world.LoadIsland();
  const engine::Animator& player = world.Get<engine::Animator>("Player");
  // The limit of 8 seconds leaves room for the six-second wait and ends the test if the fidget
  // never comes.
  ASSERT_TRUE(world.RunUntil([&] { return player.currentStateName() == "fidget"; }, 8.0));
  // Guards the other side: a fidget that came too early would also have ended the wait above.
  EXPECT_GT(world.scene().time().time, 6.0);
  EXPECT_EQ(player.GetFloat("idleTime"), 0.0f) << "leaving idle dropped the timer";
  ASSERT_TRUE(world.RunUntil([&] { return player.currentStateName() == "idle"; }, 4.0));
  world.Run(1.0);
  EXPECT_NEAR(player.GetFloat("idleTime"), 1.0f, 0.05f) << "a new wait counts from zero";
}

TEST(BotAction, NeedUpdateAndItsDestination) {
  BotAction action;
  EXPECT_EQ(action.action, CharacterAction::Idle);
  EXPECT_TRUE(action.NeedUpdate());
  action.destination = {1, 2, 3};
  action.SetNeedUpdate(false);
  EXPECT_FALSE(action.NeedUpdate());
  EXPECT_EQ(action.destination, glm::vec3(1, 2, 3)) << "SetNeedUpdate(false) keeps it";
  // Called without an argument it raises the flag and zeroes the destination, so a caller must
  // write a new destination after this call, not before it.
  action.SetNeedUpdate();
  EXPECT_TRUE(action.NeedUpdate());
  EXPECT_EQ(action.destination, glm::vec3(0)) << "SetNeedUpdate() clears it";
}

// The game's animation data: every clip loads, and every state of the characters' animators
// plays one of them.
TEST(CharacterClips, EveryStateOfTheGamesCharactersPlaysALoadedClip) {
  // The clips are read straight from the asset folder, apart from the world loaded below.
  const CharacterRigs rigs(GameWorld::AssetDir() / "clips");
  GameWorld world;
  world.LoadIsland();
  const engine::Animator* player = world.Find("Player").GetComponent<engine::Animator>();
  const engine::Animator* helper = world.Template("Helper")->GetComponent<engine::Animator>();
  const engine::Animator* worker = world.Template("Factory")
                                       ->transform()
                                       .Find("worker")
                                       ->gameObject()
                                       .GetComponent<engine::Animator>();
  for (const engine::Animator* a : {player, helper, worker}) {
    // Stops before a missing animator is dereferenced.
    ASSERT_TRUE(a);
    // Templates are dormant, so their state machines are read here.
    const auto definition = engine::AnimatorController::Parse(a->controller);
    // Find yields an index, and a negative one means that no clip of that name was loaded.
    for (const auto& state : definition->states())
      EXPECT_GE(rigs.clips().Find(state.clip), 0)
          << a->gameObject().name() << " state " << state.name << " plays " << state.clip;
  }
}

// The ankle's world position over a run cycle, the body moving at `speed` along +z.
glm::vec3 Ankle(engine::CharacterPoser& poser, const engine::AnimationClip& clip, float t,
                float length, float speed, int joint) {
  // The buffers hold one entry per joint of the humanoid rig. Here t is a fraction of the cycle,
  // not seconds, so the body has moved speed * length * t: at 5 units per second and 0.44 s, half
  // a cycle is 1.1 units. The fourth column of a joint's matrix is its position.
  std::vector<glm::quat> rotations(CharacterRigs::Humanoid().size());
  std::vector<glm::mat4> joints(rotations.size());
  glm::vec3 root;
  clip.Sample(t, true, rotations, root);
  poser.Compose(rotations, root, joints);
  return glm::vec3(joints[size_t(joint)][3]) + glm::vec3(0, 0, speed * length * t);
}

// A planted foot must move back relative to the body as fast as the body moves forward. Once the
// body's travel is added, its z should therefore stay the same.
TEST(CharacterClips, RunningFeetDoNotSkateOnTheGround) {
  const CharacterRigs rigs(GameWorld::AssetDir() / "clips");
  engine::CharacterPoser poser(CharacterRigs::Humanoid(), rigs.clips());
  // The speeds and state lengths the player's animator plays these clips at.
  struct Case {
    const char* clip;
    // These figures are written out here and not read from the animator, so a change to the
    // state's length or the running speed has to be repeated here.
    float length, speed;
  };
  for (const Case& c : {Case{"run", 0.44f, 5.0f}, Case{"carry_run", 0.44f, 5.0f}}) {
    SCOPED_TRACE(c.clip);
    const auto& clip = rigs.clips().clip(rigs.clips().Find(c.clip));
    for (const char* foot : {"foot_l", "foot_r"}) {
      const int joint = CharacterRigs::Humanoid().Find(foot);
      // While the ankle is at its lowest (the foot planted), it must stay where it is.
      float lowest = 1e9f;
      // This pass must finish first, because the next one needs the lowest height to decide which
      // samples are planted. Each of the 200 samples moves the body on by 5 * 0.44 / 200 = 0.011
      // units.
      for (int i = 0; i < 200; ++i)
        lowest = std::min(lowest, Ankle(poser, clip, i / 200.0f, c.length, c.speed, joint).y);
      float minZ = 1e9f, maxZ = -1e9f;
      int planted = 0;
      for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = Ankle(poser, clip, i / 200.0f, c.length, c.speed, joint);
        // Within 0.01 of the lowest height counts as planted; anything higher is the foot in
        // swing.
        if (p.y > lowest + 0.01f) continue;
        // Only the first planting in the pass (the cycle wraps once).
        if (planted && p.z < minZ - 0.5f) continue;
        ++planted;
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
      }
      // Without enough samples the slide check would prove little. Over 30 steps the body travels
      // 0.33 units, so a foot carried along with it would far exceed the 0.05 allowed below.
      EXPECT_GT(planted, 30) << foot << " is on the ground for a good part of the cycle";
      EXPECT_LT(maxZ - minZ, 0.05f) << foot << " slides while planted";
      // The joint measured is the ankle, which sits above the sole, so its lowest point is
      // expected near 0.07 and not at 0.
      EXPECT_NEAR(lowest, 0.07f, 0.02f) << foot << " reaches the ground";
    }
  }
}

TEST(Hand, SaysItsSide) {
  Hand hand;
  hand.m_side = Hand::HandSide::Right;
  EXPECT_EQ(hand.Side(), Hand::HandSide::Right);
  // Pins the number behind Left, so reordering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(Hand::HandSide::Left), 0);
}

}  // namespace
}  // namespace island
