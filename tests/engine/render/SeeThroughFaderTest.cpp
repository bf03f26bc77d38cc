// Which occluders fade for what must stay in view, and how the fade moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/SeeThroughFader.h"

namespace engine {
namespace {

constexpr glm::vec2 kScreen{540.0f, 960.0f};
constexpr double kFrame = 1.0 / 60.0;

// The game's kind of view: high behind the kept box (a person at the origin), looking down.
glm::mat4 ViewProjection() {
  CameraView camera;
  camera.position = {0.0f, 10.0f, 10.0f};
  camera.rotation = CameraView::LookRotation(-camera.position);
  camera.fovYDegrees = 42.0f;
  camera.nearPlane = 0.5f;
  camera.farPlane = 300.0f;
  return camera.ProjectionMatrix(kScreen.x / kScreen.y) * camera.ViewMatrix();
}

glm::mat4 At(glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); }

// A person-sized box standing at `position`.
void KeepPersonInView(SeeThroughFader& fader, glm::vec3 position) {
  fader.KeepInView(At(position), {-0.4f, 0.0f, -0.3f}, {0.4f, 1.8f, 0.3f});
}

// A palm-sized box standing at `position`.
constexpr glm::vec3 kTreeLo{-1.5f, 0.0f, -1.5f}, kTreeHi{1.5f, 4.0f, 1.5f};

TEST(SeeThroughFaderTest, OnlyWhatStandsBetweenTheCameraAndTheKeptBoxHidesIt) {
  struct Case {
    const char* what;
    glm::vec3 tree;
    bool hides;
  };
  const Case cases[] = {
      {"right in front", {0.0f, 0.0f, 2.5f}, true},
      {"in front and a little aside", {1.6f, 0.0f, 2.0f}, true},
      // The canopy of a tree the person stands under covers them from above.
      {"around it", {0.0f, 0.0f, 0.0f}, true},
      {"well behind", {0.0f, 0.0f, -6.0f}, false},
      {"in front but far aside", {7.0f, 0.0f, 2.0f}, false},
      {"beside the camera, nearer than the person", {-9.0f, 0.0f, 8.0f}, false},
      {"behind the camera", {0.0f, 0.0f, 24.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeeThroughFader fader;
    fader.Begin(ViewProjection(), kScreen, 0.0);
    KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(fader.Peepholes().size(), 1u);
    EXPECT_EQ(fader.Hides(At(c.tree), kTreeLo, kTreeHi), c.hides);
  }
}

TEST(SeeThroughFaderTest, PeepholesSitOnTheKeptBoxesThatAreOnScreen) {
  SeeThroughFader fader;
  fader.Begin(ViewProjection(), kScreen, 0.0);
  KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});
  KeepPersonInView(fader, {0.0f, 0.0f, 14.0f});  // behind the camera
  KeepPersonInView(fader, {80.0f, 0.0f, 0.0f});  // far off the side of the screen
  ASSERT_EQ(fader.Peepholes().size(), 1u);
  const Peephole& p = fader.Peepholes()[0];
  // The camera looks at the person's feet: the hole is about the middle of the screen,
  // a little above it, as tall as the person reaches up the screen and no more.
  EXPECT_NEAR(p.centre.x, kScreen.x * 0.5f, 2.0f);
  EXPECT_GT(p.centre.y, kScreen.y * 0.5f);
  EXPECT_LT(p.centre.y, kScreen.y * 0.6f);
  EXPECT_GT(p.radius, 40.0f);
  EXPECT_LT(p.radius, 150.0f);
  EXPECT_NEAR(p.depth, glm::length(glm::vec3(0.0f, 10.0f, 10.0f) - glm::vec3(0.0f, 0.9f, 0.0f)),
              0.5f);
  // Nobody kept in view: nothing hides.
  fader.Begin(ViewProjection(), kScreen, kFrame);
  EXPECT_TRUE(fader.Peepholes().empty());
  EXPECT_FALSE(fader.Hides(At({0.0f, 0.0f, 2.5f}), kTreeLo, kTreeHi));
  // More than the shader takes: the ones nearest the middle of the screen, where the camera
  // keeps the player, win, whatever order they come in (helpers are met before the player).
  auto nearestMiddle = [&] {
    float best = 1e30f;
    for (const Peephole& p : fader.Peepholes())
      best = std::min(best, glm::length(p.centre - kScreen * 0.5f));
    return best;
  };
  const int queue = int(SeeThroughFader::kMaxPeepholes) + 3;
  for (int i = 0; i < queue; ++i)
    KeepPersonInView(fader, {0.0f, 0.0f, -float(i)});  // a queue going up the screen
  EXPECT_EQ(fader.Peepholes().size(), SeeThroughFader::kMaxPeepholes);
  SeeThroughFader alone;
  alone.Begin(ViewProjection(), kScreen, 0.0);
  KeepPersonInView(alone, {0.0f, 0.0f, -float(SeeThroughFader::kMaxPeepholes)});
  ASSERT_EQ(alone.Peepholes().size(), 1u);
  for (const Peephole& p : fader.Peepholes())
    EXPECT_LT(p.centre.y, alone.Peepholes()[0].centre.y) << "the far end of the queue won";
  fader.Begin(ViewProjection(), kScreen, 2 * kFrame);
  for (int i = 0; i < int(SeeThroughFader::kMaxPeepholes) + 2; ++i)
    KeepPersonInView(fader, {-2.5f + float(i % 2) * 5.0f, 0.0f, -2.0f - float(i)});
  EXPECT_GT(nearestMiddle(), 100.0f);
  KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});  // the player, met last
  EXPECT_EQ(fader.Peepholes().size(), SeeThroughFader::kMaxPeepholes);
  EXPECT_LT(nearestMiddle(), 80.0f) << "the player in the middle of the screen has a hole";
  EXPECT_TRUE(fader.Hides(At({0.0f, 0.0f, 2.5f}), kTreeLo, kTreeHi));
}

// One frame at `time` with the person at the origin and a tree at `tree`: the tree's fade.
float Frame(SeeThroughFader& fader, double time, glm::vec3 tree) {
  fader.Begin(ViewProjection(), kScreen, time);
  KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});
  const float fade = fader.Fade(7, At(tree), kTreeLo, kTreeHi);
  fader.End();
  return fade;
}

constexpr glm::vec3 kInFront{0.0f, 0.0f, 2.5f}, kAside{7.0f, 0.0f, 2.0f};

TEST(SeeThroughFaderTest, AFadeGoesSmoothlyInWhileItHidesAndOutWhenItStops) {
  SeeThroughFader fader;
  double t = 0.0;
  EXPECT_EQ(Frame(fader, t, kAside), 0.0f);
  EXPECT_EQ(fader.Tracked(), 0u) << "a solid tree that hides nothing needs no entry";
  // The tree moves in front (the person walks behind it): it fades in over fadeSeconds.
  std::vector<float> in;
  for (int i = 0; i < 30; ++i) in.push_back(Frame(fader, t += kFrame, kInFront));
  EXPECT_GT(in.front(), 0.0f);
  EXPECT_LT(in.front(), 0.03f) << "eased: it starts gently";
  for (size_t i = 1; i < in.size(); ++i) {
    EXPECT_GE(in[i], in[i - 1]);
    EXPECT_LT(in[i] - in[i - 1], 0.12f) << "frame " << i << " jumps";
  }
  const size_t full = size_t(fader.settings().fadeSeconds / kFrame + 0.5);
  EXPECT_LT(in[full - 2], 1.0f);
  EXPECT_EQ(in[full], 1.0f);
  EXPECT_EQ(in.back(), 1.0f);
  EXPECT_NEAR(fader.OpacityOf(in.back()), fader.settings().opacity, 1e-6f);
  EXPECT_EQ(fader.OpacityOf(0.0f), 1.0f);
  // Out again, just as smoothly, and forgotten once solid.
  std::vector<float> out;
  for (int i = 0; i < 30; ++i) out.push_back(Frame(fader, t += kFrame, kAside));
  for (size_t i = 1; i < out.size(); ++i) {
    EXPECT_LE(out[i], out[i - 1]);
    EXPECT_LT(out[i - 1] - out[i], 0.12f) << "frame " << i << " jumps";
  }
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(fader.Tracked(), 0u);
  // Turning back half-way goes back from where it is, without a jump.
  float last = 0.0f;
  for (int i = 0; i < 9; ++i) last = Frame(fader, t += kFrame, kInFront);
  const float turned = Frame(fader, t += kFrame, kAside);
  EXPECT_GT(last, 0.2f);
  EXPECT_LT(last, 0.8f);
  EXPECT_LT(turned, last);
  EXPECT_GT(turned, last - 0.12f);
}

TEST(SeeThroughFaderTest, AFirstFrameOrAnotherSceneShowsTheFadesSettled) {
  SeeThroughFader fader;
  // A screenshot drawn once after a run has no frames before it to fade over.
  EXPECT_EQ(Frame(fader, 60.0, kInFront), 1.0f);
  EXPECT_EQ(Frame(fader, 60.0 + kFrame, kInFront), 1.0f);
  // Time running backwards is another scene: settled again, nothing carried over.
  EXPECT_EQ(Frame(fader, 0.0, kAside), 0.0f);
  EXPECT_EQ(Frame(fader, 0.5, kInFront), 1.0f) << "a long gap since the last frame settles too";
}

TEST(SeeThroughFaderTest, OccludersThatAreGoneAreForgotten) {
  SeeThroughFader fader;
  fader.Begin(ViewProjection(), kScreen, 0.0);
  KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});
  EXPECT_EQ(fader.Fade(1, At(kInFront), kTreeLo, kTreeHi), 1.0f);
  EXPECT_EQ(fader.Fade(2, At({0.5f, 0.0f, 3.0f}), kTreeLo, kTreeHi), 1.0f);
  EXPECT_EQ(fader.Fade(3, At(kAside), kTreeLo, kTreeHi), 0.0f);
  fader.End();
  EXPECT_EQ(fader.Tracked(), 2u);
  // Occluder 1 is gone (destroyed, switched off): only 2 is asked about.
  fader.Begin(ViewProjection(), kScreen, kFrame);
  KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});
  EXPECT_EQ(fader.Fade(2, At({0.5f, 0.0f, 3.0f}), kTreeLo, kTreeHi), 1.0f);
  fader.End();
  EXPECT_EQ(fader.Tracked(), 1u);
  // Back again: it starts solid and fades in like a newcomer.
  fader.Begin(ViewProjection(), kScreen, 2 * kFrame);
  KeepPersonInView(fader, {0.0f, 0.0f, 0.0f});
  const float back = fader.Fade(1, At(kInFront), kTreeLo, kTreeHi);
  EXPECT_GT(back, 0.0f);
  EXPECT_LT(back, 0.1f);
}

}  // namespace
}  // namespace engine
