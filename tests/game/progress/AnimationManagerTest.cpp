/*
 * Checks the tweens of AnimationManager and the delayed call of Utility by stepping frames of
 * known length and comparing values on exact frames. A tween is a routine started on a host
 * object: the start call already runs the first update unless there is a delay, and each step adds
 * one frame time. With 0.5 s and frames of 1/16 s, update k therefore sees t = k / 8 after k - 1
 * steps. Host and target are separate objects, so switching off or destroying the target does not
 * stop the routine, and losing the host can be tested by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/Utility.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using engine::GameObject;
using engine::Transform;

// A behaviour that only hosts routines, as every caller of the tweens does on itself.
class Host final : public engine::Behaviour {
 public:
  std::string_view TypeName() const override { return "Host"; }
};

float Smooth(float x) { return x * x * (3 - 2 * x); }
float Identity(float t) { return t; }

// Frames of 1/16 s and durations of whole sixteenths keep every sum of frame times exact, so
// the frame on which a tween ends is known exactly.
constexpr float kDt = 1.0f / 16.0f;

class AnimationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.dt = kDt;
    world.Load(
        R"({"objects": [{"name": "Managers", "components": [{"type": "AnimationManager"}]}]})");
    hostObject = world.scene().CreateObject("Host");
    host = hostObject->AddComponent<Host>();
    target = world.scene().CreateObject("Target");
    world.Step();  // one frame, so the frame time the first update reads is kDt
  }
  AnimationManager& tweens() { return *AnimationManager::Instance(); }
  // Runs the routine up to its first wait before returning, which is why tests can check a first
  // update without a step. The routine is moved in, so the caller keeps just the id.
  engine::RoutineId Start(engine::Routine r) { return host->StartCoroutine(std::move(r)); }
  bool Running(engine::RoutineId id) { return world.scene().routines().IsRunning(id); }

  testing::GameWorld world;
  GameObject* hostObject = nullptr;
  Host* host = nullptr;
  GameObject* target = nullptr;
};

// --- Progress shaping -----------------------------------------------------------------------

struct ShapeCase {
  // Becomes part of the test's name, so it may hold letters, digits and underscores only.
  std::string name;
  std::function<float(float)> easing;
};

class ShapedProgressTest : public AnimationManagerTest,
                           public ::testing::WithParamInterface<ShapeCase> {};

// Every update of the moving and scaling tweens follows S(clamp01(f(t))) of the summed frame
// times; the first update happens inside the start call.
TEST_P(ShapedProgressTest, MoveScaleAndScaleByFollowSmoothstepOfTheEasing) {
  const auto& easing = GetParam().easing;
  GameObject* mover = world.scene().CreateObject("Mover");
  GameObject* scaler = world.scene().CreateObject("Scaler");
  GameObject* grower = world.scene().CreateObject("Grower");
  mover->transform().SetPosition({1, 0, 0});
  // Unequal axes show that ScaleBy multiplies the size the object has, here y from 4 to 2, where
  // Scale sets absolute sizes.
  grower->transform().SetLocalScale({2, 4, 6});
  Start(tweens().MoveCoconut(
      &mover->transform(), [] { return glm::vec3(1, 2, 9); }, AnimationWorld::Global, 0.5f, easing,
      AnimationEnd::None, 0));
  Start(tweens().Scale(&scaler->transform(), 0, 1.2f, 0.5f, easing, AnimationEnd::None, 0));
  Start(tweens().ScaleBy(&grower->transform(), 1, 0.5f, 0.5f, easing, AnimationEnd::None, 0));
  for (int k = 1; k <= 8; ++k) {
    // The clamp comes before the smoothstep. Overshoot reaches 1 at k = 4 and stays there;
    // negative stays at 0 up to k = 4, is 0.125 at k = 5 and ends at 0.5, so with it the objects
    // get just half way.
    const float p = Smooth(std::clamp(easing(static_cast<float>(k) / 8.0f), 0.0f, 1.0f));
    SCOPED_TRACE("update " + std::to_string(k));
    EXPECT_NEAR(mover->transform().position().z, 0 + 9 * p, 1e-5f);
    EXPECT_NEAR(mover->transform().position().y, 2 * p, 1e-5f);
    EXPECT_NEAR(scaler->transform().localScale().x, 1.2f * p, 1e-5f);
    EXPECT_NEAR(grower->transform().localScale().y, 4 * (1 - 0.5f * p), 1e-5f);
    world.Step();
  }
}

// The last two easings leave the range 0 to 1 above and below and so test both sides of the clamp.
INSTANTIATE_TEST_SUITE_P(Easings, ShapedProgressTest,
                         ::testing::Values(ShapeCase{"identity", Identity},
                                           ShapeCase{"square", [](float t) { return t * t; }},
                                           ShapeCase{"overshoot", [](float t) { return 2 * t; }},
                                           ShapeCase{"negative", [](float t) { return t - 0.5f; }}),
                         [](const auto& info) { return info.param.name; });

// --- When tweens end ------------------------------------------------------------------------

struct EndCase {
  std::string name;
  // Builds the tween on `t` with duration 0.5 and the given completion.
  std::function<engine::Routine(AnimationManager&, Transform&, Utility::CompletionFunction)> make;
  int framesToCompletion;  // frames stepped after the start call until the completion runs
};

class EndTimingTest : public AnimationManagerTest, public ::testing::WithParamInterface<EndCase> {};

// With eight updates of exactly 1/16 of 0.5 s, Scale sees t = 1 on its eighth update (in frame
// 7) and completes one frame later; MoveCoconut runs while t <= 1, so it updates once more
// and snaps and completes a frame after that.
TEST_P(EndTimingTest, CompletionComesOneFrameAfterTheLastUpdate) {
  int calls = 0;
  const engine::RoutineId id =
      Start(GetParam().make(tweens(), target->transform(), [&] { ++calls; }));
  // Checks each frame up to the one before completion, so finishing early is caught as well as
  // finishing late.
  for (int frame = 1; frame < GetParam().framesToCompletion; ++frame) {
    world.Step();
    ASSERT_EQ(calls, 0) << "completed early, in frame " << frame;
  }
  world.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Running(id));
  world.Step(3);
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, EndTimingTest,
    ::testing::Values(EndCase{"Scale",
                              [](AnimationManager& a, Transform& t, Utility::CompletionFunction c) {
                                return a.Scale(&t, 0, 1, 0.5f, Identity, AnimationEnd::None, 0, c);
                              },
                              8},
                      EndCase{"MoveCoconut",
                              [](AnimationManager& a, Transform& t, Utility::CompletionFunction c) {
                                return a.MoveCoconut(
                                    &t, [] { return glm::vec3(1); }, AnimationWorld::Local, 0.5f,
                                    Identity, AnimationEnd::None, 0, c);
                              },
                              9},
                      EndCase{"ScaleWithDelay",
                              [](AnimationManager& a, Transform& t, Utility::CompletionFunction c) {
                                // A delay of 0.25 s is four frames, and the first update falls in
                                // the frame that ends it: updates in frames 4 to 11, completion in
                                // frame 12.
                                return a.Scale(&t, 0, 1, 0.5f, Identity, AnimationEnd::None, 0.25f,
                                               c);
                              },
                              12}),
    [](const auto& info) { return info.param.name; });

TEST_F(AnimationManagerTest, AChainedScaleStartsFromItsOwnStartScaleWhenItsDelayEnds) {
  // The world builder's pop-in, in sixteenths: 0 -> 1.2 in 0.25 s, then 1.2 -> 1 in 0.125 s
  // after a delay of 0.25 s.
  Start(tweens().Scale(&target->transform(), 0, 1.2f, 0.25f, Identity, AnimationEnd::None, 0));
  Start(tweens().Scale(&target->transform(), 1.2f, 1, 0.125f, Identity, AnimationEnd::None, 0.25f));
  // One update of 1/16 s in 0.25 s gives t = 0.25. The second tween is already started but must
  // not write its 1.2 while it waits.
  EXPECT_NEAR(target->transform().localScale().x, 1.2f * Smooth(0.25f), 1e-5f);
  world.Step(3);
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.2f);
  target->transform().SetLocalScale(glm::vec3(7));  // whatever the object has now
  // The first tween ends in this frame without writing again, and the second makes its first
  // update at t = 0.5 from its given 1.2, not from 7: 1.2 - 0.2 x 0.5 = 1.1.
  world.Step();
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.2f - 0.2f * Smooth(0.5f));
  world.Step();
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.0f);
}

// --- Start values are taken when the delay ends ----------------------------------------------

TEST_F(AnimationManagerTest, ScaleByAfterADelayScalesTheSizeTheObjectHasThen) {
  // The gold nugget: grow by 1.3 within 0.0625 s, then shrink to 0 from that size.
  Start(tweens().ScaleBy(&target->transform(), 1, 1.3f, 0.0625f, Identity, AnimationEnd::None, 0));
  Start(tweens().ScaleBy(&target->transform(), 1, 0, 0.125f, Identity, AnimationEnd::Destroy,
                         0.0625f));
  // The duration is a single frame, so the update in the start call already sees t = 1.
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.3f);
  engine::Ref<GameObject> ref(target);
  world.Step();  // delay over: the shrink captures 1.3 and takes its first update
  EXPECT_NEAR(target->transform().localScale().x, 1.3f * (1 - Smooth(0.5f)), 1e-5f);
  world.Step();
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 0.0f);
  EXPECT_TRUE(ref) << "destroyed before its end step";
  // Scale 0 was reached a frame ago; the end action runs in this one, as a completion would.
  world.Step();
  EXPECT_FALSE(ref) << "not destroyed at the end of the frame of its end step";
}

TEST_F(AnimationManagerTest, MoveCoconutStartsFromWhereTheObjectIsWhenTheDelayEnds) {
  target->transform().SetLocalPosition({0, 0, 0});
  Start(tweens().MoveCoconut(
      &target->transform(), [] { return glm::vec3(10, 0, 0); }, AnimationWorld::Local, 0.5f,
      Identity, AnimationEnd::None, 0.125f));
  target->transform().SetLocalPosition({4, 0, 0});  // moved during the delay
  world.Step(2);                                    // the delay ends; first update
  // Smooth(0.125) is about 0.043, so x is about 4.26. With the start taken at the call, from x =
  // 0, it would be about 0.43.
  EXPECT_NEAR(target->transform().localPosition().x, 4 + 6 * Smooth(0.125f), 1e-5f);
}

TEST_F(AnimationManagerTest, MoveCoconutSnapsToTheLatestDestinationOneFrameAfterItsLastUpdate) {
  GameObject* parent = world.scene().CreateObject("Parent");
  parent->transform().SetPosition({100, 0, 0});
  // With false the local position is kept, so the target starts at world x = 100, and local and
  // world coordinates differ by that much.
  target->transform().SetParent(&parent->transform(), false);
  glm::vec3 destination(0, 0, 8);
  // The lambda holds a reference, so later changes of destination are seen by the running tween.
  Start(tweens().MoveCoconut(
      &target->transform(), [&] { return destination; }, AnimationWorld::Global, 0.5f, Identity,
      AnimationEnd::None, 0));
  world.Step(7);  // eighth update: t = 1, exactly on the destination
  EXPECT_NEAR(glm::distance(target->transform().position(), destination), 0, 1e-4f);
  destination = {3, 0, 8};
  world.Step();  // one more update past t = 1, still following the destination
  destination = {5, 1, 8};
  world.Step();  // the end: the final snap onto the latest destination
  EXPECT_NEAR(glm::distance(target->transform().position(), glm::vec3(5, 1, 8)), 0, 1e-4f);
  EXPECT_NEAR(target->transform().localPosition().x, -95, 1e-3f)
      << "Global moves in world coordinates";
}

// --- End actions ----------------------------------------------------------------------------

struct EndActionCase {
  AnimationEnd end;
  // What activeSelf says inside the completion, after the end action.
  bool activeAfter;
  // Whether the object is still there once the frame of the end step is over.
  bool existsAfter;
};

class EndActionTest : public AnimationManagerTest,
                      public ::testing::WithParamInterface<EndActionCase> {};

TEST_P(EndActionTest, EndActionRunsBeforeTheCompletionWhichStillFindsTheObject) {
  engine::Ref<GameObject> ref(target);
  // Starts false, so a completion that does not run fails the test as well.
  bool sawObject = false;
  bool sawActive = true;
  Start(tweens().Scale(&target->transform(), 1, 0, 0.125f, Identity, GetParam().end, 0, [&] {
    sawObject = static_cast<bool>(ref);
    sawActive = ref && ref->activeSelf();
  }));
  world.Step(2);
  EXPECT_TRUE(sawObject);
  EXPECT_EQ(sawActive, GetParam().activeAfter);
  EXPECT_EQ(static_cast<bool>(ref), GetParam().existsAfter);
}

// Destroy leaves the object present and active for the completion and removes it by the end of the
// frame, hence true and then false.
INSTANTIATE_TEST_SUITE_P(Ends, EndActionTest,
                         ::testing::Values(EndActionCase{AnimationEnd::None, true, true},
                                           EndActionCase{AnimationEnd::Disable, false, true},
                                           EndActionCase{AnimationEnd::Destroy, true, false}));

// --- Duration 0 -----------------------------------------------------------------------------

struct InstantCase {
  std::string name;
  std::function<engine::Routine(AnimationManager&, GameObject&, engine::Image&)> make;
  std::function<bool(GameObject&, engine::Image&)> atEnd;
};

class InstantTest : public AnimationManagerTest,
                    public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantTest, ReachesTheEndInTheStartCallAndFinishesOneFrameLater) {
  auto* image = target->AddComponent<engine::Image>();
  // Fill 0 and scale 2 differ from the end values of the cases below, so a tween that does nothing
  // fails.
  image->fillAmount = 0;
  target->transform().SetLocalScale(glm::vec3(2));
  const engine::RoutineId id = Start(GetParam().make(tweens(), *target, *image));
  EXPECT_TRUE(GetParam().atEnd(*target, *image));
  // Reaching the end is not finishing: the end step waits for the next frame, as with longer
  // tweens.
  EXPECT_TRUE(Running(id));
  world.Step();
  EXPECT_FALSE(Running(id));
  EXPECT_TRUE(GetParam().atEnd(*target, *image));
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, InstantTest,
    ::testing::Values(
        InstantCase{"MoveCoconut",
                    [](AnimationManager& a, GameObject& g, engine::Image&) {
                      return a.MoveCoconut(
                          &g.transform(), [] { return glm::vec3(3, 2, 1); }, AnimationWorld::Local,
                          0, Identity, AnimationEnd::None, 0);
                    },
                    [](GameObject& g, engine::Image&) {
                      // Compared with ==: the object must be on the destination itself, not merely
                      // close to it.
                      return g.transform().localPosition() == glm::vec3(3, 2, 1);
                    }},
        InstantCase{"Scale",
                    [](AnimationManager& a, GameObject& g, engine::Image&) {
                      return a.Scale(&g.transform(), 0, 5, 0, Identity, AnimationEnd::None, 0);
                    },
                    [](GameObject& g, engine::Image&) {
                      return g.transform().localScale() == glm::vec3(5);
                    }},
        InstantCase{"ScaleBy",
                    [](AnimationManager& a, GameObject& g, engine::Image&) {
                      return a.ScaleBy(&g.transform(), 1, 3, 0, Identity, AnimationEnd::None);
                    },
                    [](GameObject& g, engine::Image&) {
                      return g.transform().localScale() == glm::vec3(6);
                    }},
        InstantCase{"Rotate",
                    [](AnimationManager& a, GameObject& g, engine::Image&) {
                      return a.Rotate(&g.transform(), {0, 90, 0}, 0);
                    },
                    [](GameObject& g, engine::Image&) {
                      // A quarter turn about y takes forward from +z to +x. The tolerance allows
                      // for rounding in the rotation.
                      return glm::distance(g.transform().forward(), glm::vec3(1, 0, 0)) < 1e-5f;
                    }},
        InstantCase{"FillAmount",
                    [](AnimationManager& a, GameObject&, engine::Image& i) {
                      return a.FillAmount(&i, 0, 0.75f, 0, Identity, AnimationEnd::None);
                    },
                    [](GameObject&, engine::Image& i) { return i.fillAmount == 0.75f; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(AnimationManagerTest, InstantRotateAroundAndFadeOutGiveFiniteResults) {
  auto* image = target->AddComponent<engine::Image>();
  target->transform().SetPosition({1, 0, 0});
  // A frame time divided by a duration of 0 is infinite, which would ruin position and alpha. The
  // two tweens can share the target since one moves it and the other writes alpha. A quarter turn
  // about y takes (1, 0, 0) to (0, 0, -1).
  Start(tweens().RotateAround(&target->transform(), {0, 0, 0}, {0, 1, 0}, 90, 0, Identity));
  Start(tweens().FadeOut(&target->transform(), 0, Identity, AnimationEnd::None));
  world.Step(2);
  EXPECT_NEAR(glm::distance(target->transform().position(), glm::vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
}

// --- Rotations --------------------------------------------------------------------------------

TEST_F(AnimationManagerTest, RotateEndsExactlyOnTheEndRotationAndAFullTurnChangesNothing) {
  GameObject* half = world.scene().CreateObject("Half");
  GameObject* full = world.scene().CreateObject("Full");
  // 0.3 s is 4.8 frames, so the fifth update has summed times past the end, t = 1.04; the result
  // has to be the end rotation all the same.
  Start(tweens().Rotate(&target->transform(), {0, 90, 0}, 0.3f));
  Start(tweens().Rotate(&half->transform(), {0, 270, 0}, 0.3f));
  Start(tweens().Rotate(&full->transform(), {0, 360, 0}, 0.3f));
  world.Step(6);
  EXPECT_NEAR(glm::distance(target->transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(half->transform().forward(), glm::vec3(-1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(full->transform().forward(), glm::vec3(0, 0, 1)), 0, 1e-5f);
}

TEST_F(AnimationManagerTest, RotateAroundTurnsByTheSumOfEasingIncrementsSlightlyPastTheAngle) {
  // 0.3 s in frames of 1/16 s: the last update has t = 5 x 0.2083 = 1.0417, so the identity
  // easing turns 90 x 1.0417 = 93.75 degrees in all.
  target->transform().SetPosition({1, 0, 0});
  Start(tweens().RotateAround(&target->transform(), {0, 0, 0}, {0, 1, 0}, 90, 0.3f, Identity));
  // Eight frames go well past the end, so a late correction back to 90 degrees would show.
  world.Step(8);
  const float turned = 90.0f * (5.0f * kDt / 0.3f);
  const float rad = glm::radians(turned);
  // At 93.75 degrees x is about -0.065, where exactly 90 would give 0; the tolerance of 1e-4 tells
  // them apart.
  EXPECT_NEAR(target->transform().position().x, std::cos(rad), 1e-4f);
  EXPECT_NEAR(target->transform().position().z, -std::sin(rad), 1e-4f);
}

// --- Fading and filling ------------------------------------------------------------------------

TEST_F(AnimationManagerTest, FadeOutReachesImagesAndTextsOfActiveDescendantsOnly) {
  auto* own = target->AddComponent<engine::Image>();
  GameObject* text = world.scene().CreateObject("Text", &target->transform());
  auto* plain = text->AddComponent<engine::Text>();
  GameObject* deep = world.scene().CreateObject("Deep", &text->transform());
  auto* label = deep->AddComponent<engine::Label>();
  GameObject* hidden = world.scene().CreateObject("Hidden", &target->transform());
  auto* hiddenImage = hidden->AddComponent<engine::Image>();
  // Its own flag stays on; it is inactive through its parent, and the fade must not reach it
  // either.
  GameObject* underHidden = world.scene().CreateObject("UnderHidden", &hidden->transform());
  auto* underHiddenImage = underHidden->AddComponent<engine::Image>();
  hidden->SetActive(false);
  // A RawImage has a colour too, yet the fade leaves it alone although its object is active.
  GameObject* photo = world.scene().CreateObject("Photo", &target->transform());
  auto* raw = photo->AddComponent<engine::RawImage>();
  own->color.a = 0.2f;  // the fade starts from 1 - f(0), whatever the alpha was

  Start(tweens().FadeOut(&target->transform(), 0.5f, Identity, AnimationEnd::None));
  world.Step(3);  // four updates: t = 0.5
  for (engine::Graphic* g : std::vector<engine::Graphic*>{own, plain, label})
    EXPECT_FLOAT_EQ(g->color.a, 0.5f);
  EXPECT_FLOAT_EQ(hiddenImage->color.a, 1.0f);
  EXPECT_FLOAT_EQ(underHiddenImage->color.a, 1.0f);
  EXPECT_FLOAT_EQ(raw->color.a, 1.0f);
}

TEST_F(AnimationManagerTest, FadeOutAlphaIsNotClampedAndFindsElementsAddedDuringTheFade) {
  auto* own = target->AddComponent<engine::Image>();
  Start(tweens().FadeOut(
      &target->transform(), 0.5f, [](float t) { return 2 * t; }, AnimationEnd::None));
  world.Step(1);  // t = 0.25: alpha 0.5
  GameObject* late = world.scene().CreateObject("Late", &target->transform());
  auto* lateImage = late->AddComponent<engine::Image>();
  world.Step(1);  // t = 0.375
  // The alpha is set outright, not multiplied into the old one, so an element that joins late has
  // the shared value at once: 1 - 2 x 0.375 = 0.25.
  EXPECT_FLOAT_EQ(lateImage->color.a, 0.25f);
  world.Step(2);  // t = 0.625: 1 - 1.25
  EXPECT_FLOAT_EQ(own->color.a, -0.25f);
}

TEST_F(AnimationManagerTest, FillAmountClampsTheEasingAndSkipsSmoothstep) {
  auto* image = target->AddComponent<engine::Image>();
  Start(tweens().FillAmount(
      image, 0.2f, 0.6f, 0.5f, [](float t) { return 3 * t; }, AnimationEnd::Disable));
  // t = 0.125 is eased to 0.375, giving a fill of 0.35. A smoothstep on top would make it about
  // 0.33.
  EXPECT_FLOAT_EQ(image->fillAmount, 0.2f + 0.4f * 0.375f);
  world.Step(2);  // t = 0.375, eased 1.125: clamped to the end value
  EXPECT_FLOAT_EQ(image->fillAmount, 0.6f);
  world.Step(6);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.6f);
  EXPECT_FALSE(target->activeSelf()) << "the end action works on the image's object";
}

// --- Hosts, waits and delayed calls -----------------------------------------------------------

TEST_F(AnimationManagerTest, RoutineStopsSilentlyWithItsHost) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "host destroyed" : "host deactivated");
    // Each round gets a new host, since the previous one is off; the target is shared and has to
    // survive both rounds.
    GameObject* other = world.scene().CreateObject("OtherHost");
    Host* h = other->AddComponent<Host>();
    int calls = 0;
    h->StartCoroutine(tweens().Scale(&target->transform(), 0, 1, 0.5f, Identity,
                                     AnimationEnd::Destroy, 0, [&] { ++calls; }));
    world.Step(2);
    // Two frames in, the tween is well short of its eight, so the scale is a value in between.
    const glm::vec3 scale = target->transform().localScale();
    destroy ? world.scene().Destroy(other) : other->SetActive(false);
    // Longer than the tween would need, so a routine still alive would have changed the scale,
    // destroyed the target and called back.
    world.Step(12);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(target->transform().localScale(), scale);
    EXPECT_FALSE(target->isDestroyed());
  }
}

TEST_F(AnimationManagerTest, ARoutineStartedAfterItsObjectIsGoneChangesNothingAndStillCompletes) {
  GameObject* doomed = world.scene().CreateObject("Doomed");
  int calls = 0;
  // The transform is handed over while its object lives; the tween is just built here, and its
  // first update waits for Start.
  engine::Routine move = tweens().MoveCoconut(
      &doomed->transform(), [] { return glm::vec3(1); }, AnimationWorld::Global, 0.125f, Identity,
      AnimationEnd::Destroy, 0, [&] { ++calls; });
  world.scene().Destroy(doomed);
  world.Step();  // the object is gone now
  Start(std::move(move));
  // The full length would be updates at t = 0.5, 1 and 1.5 and the end in the third frame, so four
  // frames are enough.
  world.Step(4);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationManagerTest, WaitWaitsItsDelay) {
  world.dt = 0.25f;
  // One frame with the new length, so the wait does not begin by counting an old one.
  world.Step();
  const engine::RoutineId id = Start(tweens().Wait(2));
  world.Step(7);  // 1.75 s
  EXPECT_TRUE(Running(id));
  world.Step();  // 2 s
  EXPECT_FALSE(Running(id));
}

TEST_F(AnimationManagerTest, DelayedCoroutineCallsOnceAndNeverInTheStartingFrame) {
  struct Case {
    float delay;
    int framesBefore;  // frames of 1/16 s in which it must not have run yet
  };
  // Delays of 0.01, 0 and -1 all run in the first frame after the start, while 0.25 s is four
  // frames and so three without a call.
  for (Case c : {Case{0.01f, 0}, Case{0, 0}, Case{-1, 0}, Case{0.25f, 3}}) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    int calls = 0;
    Start(Utility::DelayedCoroutine(c.delay, [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < c.framesBefore; ++i) {
      world.Step();
      EXPECT_EQ(calls, 0);
    }
    world.Step();
    EXPECT_EQ(calls, 1);
    world.Step(5);
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace island
