// The frame-rate label and the gradient background.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/UserManager.h"
#include "game/ui/FpsCounterUIController.h"
#include "game/ui/GradientBackground.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/JoystickUIController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

class FpsCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load(R"({"objects": [{"name": "Fps", "components": [
      {"type": "RectTransform"}, {"type": "Label"}, {"type": "FpsCounterUIController"}]}]})");
  }
  // One frame of `game` seconds that took `real` seconds of real time.
  void Frame(float game, float real) { world.scene().Step(game, real); }
  std::string shown() { return world.Get<engine::Label>("Fps").text(); }

  testing::GameWorld world;
};

TEST(FpsCounter, ShowsTheRateOfTheLastRealFrameTruncated) {
  struct Case {
    float realFrame;
    const char* text;
  };
  for (const Case& c : {Case{0.016f, "FPS: 62"}, Case{0.032f, "FPS: 31"}, Case{0.25f, "FPS: 4"},
                        Case{2.0f, "FPS: 0"}}) {
    SCOPED_TRACE(c.text);
    testing::GameWorld fresh;
    fresh.Load(R"({"objects": [{"name": "Fps", "components": [
      {"type": "RectTransform"}, {"type": "Label"}, {"type": "FpsCounterUIController"}]}]})");
    // Game time runs at a different pace (slowed, paused): the label reads real time only.
    fresh.scene().Step(c.realFrame * 0.1f, c.realFrame);
    EXPECT_EQ(fresh.Get<engine::Label>("Fps").text(), c.text);
  }
}

TEST_F(FpsCounterTest, RefreshesOnTheFirstFrameThenAtMostOncePerInterval) {
  Frame(0.016f, 0.016f);
  EXPECT_EQ(shown(), "FPS: 62");
  // Frames of another length within the next second of real time leave the label alone,
  // however much game time passes.
  for (int i = 0; i < 40; ++i) Frame(1.0f, 0.02f);
  EXPECT_EQ(shown(), "FPS: 62");
  // Once the interval is over, the next frame is shown.
  for (int i = 0; i < 15; ++i) Frame(0.0f, 0.02f);
  EXPECT_EQ(shown(), "FPS: 50");
}

TEST(FpsCounter, TheIntervalComesFromTheScene) {
  testing::GameWorld fast;
  fast.Load(R"({"objects": [{"name": "Fps", "components": [{"type": "RectTransform"},
    {"type": "Label"}, {"type": "FpsCounterUIController", "hudRefreshRate": 0.1}]}]})");
  fast.scene().Step(0.016f, 0.016f);
  for (int i = 0; i < 6; ++i) fast.scene().Step(0.02f, 0.02f);
  EXPECT_EQ(fast.Get<engine::Label>("Fps").text(), "FPS: 50");
}

// The two texels, bottom and top, as 8-bit RGBA.
struct Texels {
  glm::u8vec4 bottom, top;
};

Texels Read(const engine::RawImage& image) {
  const engine::PixelBuffer& t = *image.texture;
  EXPECT_EQ(t.width, 1);
  EXPECT_EQ(t.height, 2);
  return {t.At(0, 1), t.At(0, 0)};  // rows are stored from the top down
}

engine::RawImage& MakeGradient(testing::GameWorld& world, bool reverse) {
  world.Load(std::string(R"({"objects": [{"name": "Bg", "components": [{"type": "RectTransform"},
    {"type": "RawImage"}, {"type": "GradientBackground", "color1": [1, 0, 0, 1],
     "color2": [0, 0, 1, 0.5], "reverse": )") +
             (reverse ? "true" : "false") + "}]}]}");
  return world.Get<engine::RawImage>("Bg");
}

TEST(Gradient, PaintsTheBottomAndTopColoursOrSwapsThemWhenReversed) {
  struct Case {
    bool reverse;
    glm::u8vec4 bottom, top;
  };
  const glm::u8vec4 red{255, 0, 0, 255}, blue{0, 0, 255, 128};
  for (const Case& c : {Case{false, red, blue}, Case{true, blue, red}}) {
    SCOPED_TRACE(c.reverse);
    testing::GameWorld world;
    const Texels t = Read(MakeGradient(world, c.reverse));
    EXPECT_EQ(t.bottom, c.bottom);
    EXPECT_EQ(t.top, c.top);
  }
}

TEST(Gradient, SetColorRepaintsTheSameTextureAndKeepsTheFields) {
  testing::GameWorld world;
  engine::RawImage& image = MakeGradient(world, false);
  auto& gradient = world.Get<GradientBackground>("Bg");
  const engine::PixelBuffer* texture = image.texture.get();
  const uint64_t version = texture->version;

  gradient.SetColor(engine::Color{0, 1, 0, 1}, engine::Color{1, 1, 1, 1});
  EXPECT_EQ(image.texture.get(), texture);  // no second texture
  EXPECT_GT(texture->version, version);     // but a new upload
  const Texels t = Read(image);
  EXPECT_EQ(t.bottom, (glm::u8vec4{0, 255, 0, 255}));
  EXPECT_EQ(t.top, (glm::u8vec4{255, 255, 255, 255}));
  EXPECT_EQ(gradient.color1, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(gradient.color2, (engine::Color{0, 0, 1, 0.5f}));
}

}  // namespace
}  // namespace island

namespace island {
namespace {

TEST(Joystick, TheKnobFollowsTheFingerInsideTheRing) {
  struct Case {
    glm::vec2 finger, knob;
  };
  const glm::vec2 down{500, 800};
  for (const Case& c : {Case{{500, 800}, {500, 800}},      // just pressed
                        Case{{560, 880}, {560, 880}},      // 100 px away: inside
                        Case{{800, 800}, {600, 800}},      // straight out: on the rim
                        Case{{500, 400}, {500, 700}},      // down the screen
                        Case{{800, 1200}, {560, 880}}}) {  // a diagonal 500 px away
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    const glm::vec2 knob = JoystickUIController::KnobPosition(down, c.finger, 100.0f);
    EXPECT_NEAR(knob.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(knob.y, c.knob.y, 1e-3f);
  }
}

TEST(Joystick, ShowsWhereTheSteeringFingerWentDownAndGoesOnRelease) {
  testing::GameWorld world;
  world.LoadIsland();
  world.Step();
  auto& ring = world.Get<engine::RectTransform>("Canvas/Joystick/Ring");
  auto& knob = world.Get<engine::RectTransform>("Canvas/Joystick/Knob");
  // The first tap on a fresh device closes the tutorial.
  world.Tap({540, 700});
  world.Step();
  EXPECT_FALSE(ring.gameObject().activeSelf());

  world.Press({540, 700});
  world.Step();
  ASSERT_TRUE(ring.gameObject().activeSelf());
  EXPECT_TRUE(knob.gameObject().activeSelf());
  EXPECT_NEAR(glm::distance(ring.position(), glm::vec2(540, 700)), 0.0f, 0.5f);

  // Far up the screen: the knob stops on the ring, toward the finger.
  world.Drag({540, 1500});
  world.Step();
  const float reach =
      world.Get<JoystickUIController>("Canvas/Joystick").radius * ring.canvas()->scaleFactor();
  EXPECT_NEAR(knob.position().x, 540, 0.5f);
  EXPECT_NEAR(knob.position().y, 700 + reach, 0.5f);
  EXPECT_NEAR(glm::distance(ring.position(), glm::vec2(540, 700)), 0.0f, 0.5f);

  world.Release({540, 1500});
  world.Step();
  EXPECT_FALSE(ring.gameObject().activeSelf());
  EXPECT_FALSE(knob.gameObject().activeSelf());
}

}  // namespace
}  // namespace island

namespace island {
namespace {

TEST(GoldCounter, BouncesWhenTheGoldChangesButNotAtStart) {
  testing::GameWorld world;
  world.LoadIsland();
  world.Step(2);
  const engine::Transform& label = world.Find("Canvas/InGame/Gold/Value").transform();
  EXPECT_EQ(label.localScale().x, 1.0f) << "the first gold shown is no change";

  UserManager::Instance()->AddGoldNuggets(1);
  float peak = 1.0f;
  for (int i = 0; i < 20; ++i) {
    world.Step();
    peak = std::max(peak, label.localScale().x);
  }
  EXPECT_GT(peak, 1.1f);
  EXPECT_EQ(label.localScale().x, 1.0f) << "and it ends at its own size";
}

}  // namespace
}  // namespace island
