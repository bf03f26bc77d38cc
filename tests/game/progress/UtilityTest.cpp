// The haptic pulse and the two math helpers.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/RecordingHaptics.h"
#include "game/core/GameServices.h"
#include "game/progress/Utility.h"

namespace island {
namespace {

TEST(HapticVibration, OneLightPulsePerCallAndNothingWithoutHaptics) {
  engine::RecordingHaptics haptics;
  engine::Scene scene, withoutHaptics;
  GameServices::Of(scene).haptics = &haptics;
  Utility::HapticVibration(scene);
  Utility::HapticVibration(scene);
  EXPECT_EQ(haptics.pulses(), 2);
  // A device without haptics: nothing happens, nothing breaks.
  Utility::HapticVibration(withoutHaptics);
  EXPECT_EQ(haptics.pulses(), 2);
}

// A phone's motor gets every pulse that is counted, and none while the game is away.
TEST(HapticVibration, CountedPulsesReachTheDeviceAndNoneInTheBackground) {
  engine::RecordingHaptics haptics, device;
  haptics.ForwardTo(&device);
  engine::Scene scene;
  GameServices::Of(scene).haptics = &haptics;
  Utility::HapticVibration(scene);
  haptics.OnAppPause(true);
  Utility::HapticVibration(scene);
  haptics.OnAppPause(false);
  Utility::HapticVibration(scene);
  EXPECT_EQ(haptics.pulses(), 2);
  EXPECT_EQ(device.pulses(), 2);
}

TEST(Angle, SignedAboutTheVerticalAxis) {
  struct Case {
    glm::vec3 a, b;
    float degrees;
  };
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 90},                               // +z to +x turns right
      {{1, 0, 0}, {0, 0, 1}, -90},                              // and back left
      {{1, 0, 0}, {1, 0, 1}, -45},  {{0, 0, 2}, {0, 0, 5}, 0},  // length does not matter
      {{1, 0, 0}, {-1, 0, 0}, 180},  // opposite: the cross product is zero, so not negated
      {{1, 0, 0}, {0, 1, 0}, 90},    // straight up: no vertical turn, unsigned angle
      {{0, 0, 0}, {1, 0, 0}, 0},     // a zero vector has no angle
      {{1, 0, 0}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Utility::Angle(c.a, c.b), c.degrees, 1e-3) << c.a.x << c.a.z << c.b.x << c.b.z;
}

TEST(GetLinearLaw, ValueOnTheLineThroughTwoPoints) {
  struct Case {
    float x;
    glm::vec2 p1, p2;
    float y;
  };
  const Case cases[] = {
      {5, {0, 0}, {10, 20}, 10}, {-5, {0, 0}, {10, 20}, -10}, {3, {2, 3}, {4, 7}, 5},
      {2, {2, 3}, {4, 7}, 3},    {10, {0, 10}, {5, 0}, -10},  {1, {4, 7}, {2, 3}, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(Utility::GetLinearLaw(c.x, c.p1, c.p2), c.y, 1e-4) << c.x;
}

}  // namespace
}  // namespace island
