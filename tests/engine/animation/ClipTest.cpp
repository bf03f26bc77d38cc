#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "AnimationFixture.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/CharacterPoser.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Math.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

using nlohmann::json;

// A two-joint arm: a root at 1 unit height and a hand 0.5 below it.
Skeleton Arm() {
  // The order of these calls fixes the indices the tests use: root is 0 and hand is 1. A parent
  // has to be added before its child, and an empty parent name marks the root.
  Skeleton s("arm");
  s.AddJoint("root", "", {0, 1, 0});
  s.AddJoint("hand", "root", {0, -0.5f, 0});
  return s;
}

// The angle about x of a rotation that turns only about x, degrees.
float PitchOf(const glm::quat& q) {
  // Turning straight down by +40 degrees about x gives y = -0.766 and z = -0.643, so atan2(0.643,
  // 0.766) returns 40. Positive pitch therefore swings the arm towards -z.
  const glm::vec3 down = q * glm::vec3(0, -1, 0);
  return glm::degrees(std::atan2(-down.z, -down.y));
}

json Swing() {
  // The two "root" keys differ: the one inside "joints" names a joint and holds degrees, the outer
  // one holds offsets. Both need one row per time.
  return json::parse(R"({ "rig": "arm", "times": [0, 0.5, 1],
      "joints": { "root": [[0, 0, 0], [40, 0, 0], [0, 0, 0]] },
      "root": [[0, 0, 0], [0, 0.2, 0], [0, 0, 0]] })");
}

TEST(AnimationClip, SamplesJointRotationsAndRootBetweenKeys) {
  const Skeleton arm = Arm();
  const AnimationClip clip = AnimationClip::Parse(Swing(), arm, "swing", "swing.json");
  struct Case {
    float t;
    bool loop;
    float pitch;  // degrees about x of the root joint
    float rootY;
  };
  // At 0.25 the sample is halfway through the first span, giving 20 degrees and 0.1; 0.375 is
  // three quarters through, giving 30 and 0.15. Looping wraps 1.25 to 0.25, while a clip played
  // once clamps: wrapping -0.5 would give 40 degrees instead of 0.
  const Case cases[] = {
      {0.0f, true, 0, 0},      {0.25f, true, 20, 0.1f},    {0.5f, true, 40, 0.2f},
      {0.75f, true, 20, 0.1f}, {1.25f, true, 20, 0.1f},  // a second pass repeats the first
      {1.25f, false, 0, 0},  // a clip that does not loop holds its last key
      {-0.5f, false, 0, 0},    {0.375f, false, 30, 0.15f},
  };
  std::vector<glm::quat> rotations(arm.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << (c.loop ? " looping" : " once"));
    glm::vec3 root;
    clip.Sample(c.t, c.loop, rotations, root);
    EXPECT_NEAR(PitchOf(rotations[0]), c.pitch, 0.01f);
    EXPECT_NEAR(root.y, c.rootY, 1e-5f);
    // The hand has no track: it keeps its rest orientation.
    EXPECT_NEAR(std::abs(glm::dot(rotations[1], glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  }
}

TEST(AnimationClip, SmoothKeysEaseInAndOut) {
  const Skeleton arm = Arm();
  json file = Swing();
  file["smooth"] = true;
  const AnimationClip clip = AnimationClip::Parse(file, arm, "swing", "swing.json");
  std::vector<glm::quat> rotations(arm.size());
  glm::vec3 root;
  // Time 0.125 in a span of 0.5 is u = 0.25, and 3u² - 2u³ = 0.1875 - 0.03125 = 0.15625. That is
  // 6.25 degrees, where linear keys would give 10.
  clip.Sample(0.125f, true, rotations, root);  // a quarter into the first span: 0.15625 of it
  EXPECT_NEAR(PitchOf(rotations[0]), 40 * 0.15625f, 0.01f);
}

TEST(AnimationClip, BrokenFilesSayWhatIsWrong) {
  const Skeleton arm = Arm();
  struct Case {
    const char* what;
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"not an object", "[1]", "r.json: clip: expected an object"},
      {"no rig", R"({"times": [0, 1]})", "r.json: rig: missing"},
      {"another rig", R"({"rig": "humanoid", "times": [0, 1]})", "rig: expected \"arm\""},
      {"unknown key", R"({"rig": "arm", "times": [0, 1], "loops": true})",
       "loops: unknown field; known fields: rig, times, smooth, joints, root"},
      {"times not rising", R"({"rig": "arm", "times": [0, 0.5, 0.5, 1]})",
       "times[2]: times must rise"},
      {"times not ending at 1", R"({"rig": "arm", "times": [0, 0.5]})", "times[1]: the last time"},
      {"times not starting at 0", R"({"rig": "arm", "times": [0.1, 1]})", "times[0]: the first"},
      {"unknown joint",
       R"({"rig": "arm", "times": [0, 1], "joints": {"elbow": [[0,0,0],[0,0,0]]}})",
       "joints.elbow: rig arm has no such joint"},
      {"a key short", R"({"rig": "arm", "times": [0, 1], "joints": {"hand": [[0,0,0]]}})",
       "joints.hand: expected one [x, y, z] rotation per time (2)"},
      {"a bad rotation",
       R"({"rig": "arm", "times": [0, 1], "joints": {"hand": [[0,0,0],[0,"a",0]]}})",
       "joints.hand[1]: expected [x, y, z] in degrees"},
      {"root too short", R"({"rig": "arm", "times": [0, 1], "root": [[0,0,0]]})",
       "root: expected one [x, y, z] offset per time (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      AnimationClip::Parse(json::parse(c.file), arm, "r", "r.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ClipLibrary, LoadsAFolderAndNamesTheBrokenFile) {
  const Skeleton arm = Arm();
  // The process id keeps test runs going on at the same time out of each other's folder; the
  // removal below clears leftovers from an earlier run with the same id.
  const auto dir = std::filesystem::temp_directory_path() / ("clips-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // folder is read.
  std::ofstream(dir / "swing.json") << Swing().dump();
  std::ofstream(dir / "notes.txt") << "not a clip";
  ClipLibrary library;
  library.LoadDirectory(dir, arm);
  EXPECT_EQ(library.size(), 1u);
  EXPECT_EQ(library.Find("swing"), 0);
  EXPECT_EQ(library.Find("wave"), -1);

  std::ofstream(dir / "broken.json") << "{ \"rig\": ";
  ClipLibrary again;
  try {
    again.LoadDirectory(dir, arm);
    ADD_FAILURE() << "a broken clip was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json: not valid JSON"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(again.LoadDirectory(dir / "missing", arm), std::runtime_error);
  std::filesystem::remove_all(dir);
}

TEST(Skeleton, RefusesAnUnknownParentOrASecondRoot) {
  Skeleton s("arm");
  s.AddJoint("root", "", {0, 0, 0});
  EXPECT_THROW(s.AddJoint("hand", "elbow", {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(s.AddJoint("other", "", {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(s.AddJoint("root", "root", {0, 0, 0}), std::invalid_argument);
}

// Poses from an animator: two states whose clips hold the root at 0 and at 60 degrees.
class PoserTest : public AnimationTest {
 protected:
  PoserTest() : arm(Arm()) {
    for (const auto& [name, pitch] : {std::pair{"low", 0}, std::pair{"high", 60}}) {
      // Both keys are equal, so the pose does not depend on how far into the clip the sample
      // falls.
      json file = {{"rig", "arm"},
                   {"times", {0, 1}},
                   {"joints", {{"root", {{pitch, 0, 0}, {pitch, 0, 0}}}}},
                   {"root", {{0, 0, 0}, {0, 0, 0}}}};
      clips.Add(AnimationClip::Parse(file, arm, name, name));
    }
  }
  json Controller(float fade) const {
    return {{"parameters", {{{"name", "up"}, {"type", "bool"}}}},
            {"states",
             {{{"name", "rest"}, {"clip", "low"}},
              {{"name", "raised"}, {"clip", "high"}},
              {{"name", "unknown"}, {"clip", "nothing"}}}},
            {"transitions",
             {{{"from", "rest"},
               {"to", "raised"},
               {"duration", fade},
               {"conditions", {{{"parameter", "up"}, {"mode", "if"}}}}}}}};
  }
  float RootPitch(const Animator* a) {
    std::vector<glm::quat> rotations(arm.size());
    glm::vec3 root;
    poser.SampleLocal(a, rotations, root);
    return PitchOf(rotations[0]);
  }

  Skeleton arm;
  ClipLibrary clips;
  // Must stay below arm and clips, since members are built in declaration order and this one is
  // constructed from both. The clips are added later, in the constructor body, so the poser has to
  // see additions made after it was built.
  CharacterPoser poser{arm, clips};
};

TEST_F(PoserTest, AStateChangePicksTheNewClipAndCrossFadesHalfway) {
  Animator* a = Make(Controller(0.5f));
  Step(1, 0.125f);
  EXPECT_EQ(a->currentStateName(), "rest");
  EXPECT_NEAR(RootPitch(a), 0, 0.01f);
  a->SetBool("up", true);
  Step(1, 0.125f);  // the transition fires: the new clip at weight 0
  EXPECT_EQ(a->currentStateName(), "raised");
  EXPECT_NEAR(RootPitch(a), 0, 0.01f);
  Step(2, 0.125f);  // 0.25 of a 0.5 s fade
  EXPECT_NEAR(a->fadeWeight(), 0.5f, 1e-5f);
  EXPECT_NEAR(RootPitch(a), 30, 0.01f);
  Step(2, 0.125f);
  EXPECT_EQ(a->fadeFromState(), -1);
  EXPECT_NEAR(RootPitch(a), 60, 0.01f);
}

TEST_F(PoserTest, NoFadeJumpsToTheNewClipAndAMissingClipIsTheRestPose) {
  Animator* a = Make(Controller(0.0f));
  Step(1);
  a->SetBool("up", true);
  Step(1);
  EXPECT_NEAR(RootPitch(a), 60, 0.01f);
  EXPECT_NEAR(RootPitch(nullptr), 0, 0.01f);
  std::vector<glm::mat4> joints(arm.size());
  // These matrices are composed through the parents, unlike the local rotations, so the hand's
  // translation column includes the root's height: y = 1 - 0.5 * 0.5 = 0.75 and z = -0.433.
  poser.Pose(a, joints);
  // The hand hangs 0.5 below the root, swung forward by 60 degrees.
  const glm::vec3 hand(joints[1][3]);
  EXPECT_NEAR(hand.y, 1.0f - 0.5f * std::cos(glm::radians(60.0f)), 1e-5f);
  EXPECT_NEAR(hand.z, -0.5f * std::sin(glm::radians(60.0f)), 1e-5f);
}

// A scene that knows its clips refuses an animator with a state whose clip it does not have:
// the clip the state names, or else the one of its own name. A state that plays none says so.
TEST_F(PoserTest, AStatesClipMustBeAmongTheScenesClips) {
  struct Case {
    json state;
    const char* problem;  // "" when the animator is sound
  };
  const Case cases[] = {
      {{{"name", "rest"}, {"clip", "low"}}, ""},
      {{{"name", "high"}}, ""},
      {{{"name", "cheer"}, {"clip", nullptr}}, ""},
      {{{"name", "rest"}, {"clip", "lowe"}},
       "controller.states[0] \"rest\".clip: no clip named \"lowe\" (2 clips are loaded)"},
      {{{"name", "cheer"}},
       "controller.states[0] \"cheer\".clip: no clip named \"cheer\", the state's name, which it "
       "plays when it names none (2 clips are loaded; \"clip\": null plays none)"},
  };
  for (bool known : {false, true}) {
    if (known) scene.Service<AnimationSystem>().SetClips(&clips);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.state.dump() + (known ? " with the clips known" : ""));
      const Animator* a = Make(json{{"states", {c.state}}});
      // Without the clips the scene cannot tell, and the missing one poses nothing.
      EXPECT_EQ(a->Validate(), known ? c.problem : "");
      EXPECT_NEAR(RootPitch(a), c.state["name"] == "high" ? 60 : 0, 0.01f);
    }
  }
}

// Through the loader, the same rule is a scene load error naming the file, the object and the
// clip (and the asset file of a controller kept in one), and nothing of the scene is left.
TEST_F(PoserTest, LoadingASceneThatNamesAMissingClipFails) {
  RegisterAnimationComponents();
  scene.Service<AnimationSystem>().SetClips(&clips);
  const TempDir assets;
  std::filesystem::create_directories(assets / "templates");
  std::filesystem::create_directories(assets / "animators");
  const SceneLoader loader(assets / "templates");
  struct Case {
    const char* clip;   // what the runner's "run" state names
    bool asset;         // whether the controller is the asset animators/Runner
    const char* error;  // "" when the scene loads
  };
  const Case cases[] = {
      {"high", false, ""},
      {"high", true, ""},
      {"sprint", false,
       "runner.json: object \"Runner\": component Animator: controller.states[1] \"run\".clip: "
       "no clip named \"sprint\" (2 clips are loaded)"},
      {"sprint", true,
       "runner.json: object \"Runner\": component Animator: controller "
       "\"animators/Runner\".states[1] \"run\".clip: no clip named \"sprint\" (2 clips are "
       "loaded)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + (c.asset ? " from the asset" : ""));
    const json controller = {
        {"states", {{{"name", "cheer"}, {"clip", nullptr}}, {{"name", "run"}, {"clip", c.clip}}}}};
    std::ofstream(assets / "animators" / "Runner.json") << controller.dump();
    const json file = {{"objects",
                        {{{"name", "Runner"},
                          {"components",
                           {{{"type", "Animator"},
                             {"controller", c.asset ? json("animators/Runner") : controller}}}}}}}};
    const size_t roots = scene.roots().size();
    std::string error;
    try {
      loader.LoadSceneText(scene, file.dump(), "runner.json");
    } catch (const SceneError& e) {
      error = e.what();
    }
    Step();
    EXPECT_EQ(error, c.error);
    // A refused scene leaves nothing behind.
    EXPECT_EQ(scene.roots().size(), roots + (error.empty() ? 1 : 0));
  }
}

}  // namespace
}  // namespace engine::test
