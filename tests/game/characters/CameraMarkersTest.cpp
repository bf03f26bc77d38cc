// The follow camera, the bar that faces the camera and the spinning crown: what the player sees
// every frame. Targets and cameras are moved by a probe in the ordinary per-frame pass, created
// after the behaviour under test, so a follow or a bar that ran before the late pass would see
// last frame's positions and miss the figures below.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/CameraController.h"
#include "game/characters/CrownController.h"
#include "game/characters/HealthBarController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using engine::GameObject;
using engine::Transform;

// Runs a function in every frame's ordinary update: moves what the behaviour under test follows.
class Probe final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "TestProbe";
  std::string_view TypeName() const override { return kTypeName; }
  void OnUpdate() override {
    if (onUpdate) onUpdate(transform(), scene().time().deltaTime);
  }
  std::function<void(Transform&, float)> onUpdate;
};

float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }
// Whether two rotations turn every vector the same way (q and -q are one rotation).
bool SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f) {
  return std::abs(glm::dot(a, b)) > 1.0f - tolerance;
}

// The scene's camera, looking down at the player from behind and above as on the island, and a
// target that a probe moves; one per case, at the case's frame time.
struct FollowRig {
  explicit FollowRig(glm::vec3 cameraAt, glm::vec3 targetAt, float dt = 1.0f / 60.0f,
                     bool withTarget = true) {
    world.dt = dt;
    camera = world.scene().CreateObject("Camera");
    camera->transform().SetPosition(cameraAt);
    camera->transform().SetEulerAngles({52, 180, 0});
    camera->AddComponent<engine::Camera>();
    follow = camera->AddComponent<CameraController>();
    target = world.scene().CreateObject("Player");
    target->transform().SetPosition(targetAt);
    probe = target->AddComponent<Probe>();
    if (withTarget) follow->target = &target->transform();
    startRotation = camera->transform().rotation();
  }
  glm::vec3 CameraAt() const { return camera->transform().position(); }
  glm::vec3 TargetAt() const { return target->transform().position(); }

  testing::GameWorld world;
  GameObject* camera = nullptr;
  GameObject* target = nullptr;
  CameraController* follow = nullptr;
  Probe* probe = nullptr;
  glm::quat startRotation{1, 0, 0, 0};
};

// A player running straight at 5 units per second: the first frame's step closes the gap by the
// smoothing's factor, and the camera settles at a steady lag behind the goal. Both depend on the
// frame time as the smoothing says, not on the number of frames.
TEST(CameraFollowTest, FollowsARunningPlayerAtTheSmoothingsLagForEachFrameRate) {
  const struct {
    int fps;
    float keptPerFrame;  // fraction of the gap left after one frame's step
    float steadyLag;     // units behind the goal, measured after each frame's step
  } cases[] = {{60, 0.855f, 0.49f}, {30, 0.623f, 0.28f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " frames per second");
    const glm::vec3 offset(0, 23, 17);
    FollowRig rig(glm::vec3(0, 0, 6) + offset, {0, 0, 6}, 1.0f / float(c.fps));
    const glm::vec3 velocity = glm::normalize(glm::vec3(3, 0, -4)) * 5.0f;
    rig.probe->onUpdate = [&](Transform& t, float dt) {
      t.SetPosition(t.position() + velocity * dt);
    };

    rig.world.Step();
    const float firstMove = glm::length(velocity) * rig.world.dt;
    EXPECT_NEAR(Distance(rig.CameraAt(), rig.TargetAt() + offset) / firstMove, c.keptPerFrame,
                0.002f);
    rig.world.Run(1.0);
    for (int i = 0; i < c.fps; ++i) {
      rig.world.Step();
      const glm::vec3 behind = rig.TargetAt() + offset - rig.CameraAt();
      ASSERT_NEAR(glm::length(behind), c.steadyLag, 0.01f) << "frame " << i;
      // The lag lies along the run: the camera trails, it does not swing aside.
      ASSERT_GT(glm::dot(glm::normalize(behind), glm::normalize(velocity)), 0.9999f);
    }
  }
}

// When the player stops, every axis of the camera closes on the goal from one side: the gap
// shrinks each frame and never changes sign, and soon it is gone.
TEST(CameraFollowTest, SettlesOnAStoppedPlayerWithoutOvershooting) {
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
    SCOPED_TRACE("frame time " + std::to_string(dt));
    FollowRig rig({0, 23, 23}, {0, 0, 6}, dt);
    const glm::vec3 offset = rig.CameraAt() - rig.TargetAt();
    bool running = true;
    rig.probe->onUpdate = [&](Transform& t, float step) {
      if (running) t.SetPosition(t.position() + glm::vec3(-4, 0, 3) * step);
    };
    rig.world.Run(1.0);
    running = false;
    glm::vec3 gap = rig.CameraAt() - (rig.TargetAt() + offset);
    ASSERT_GT(glm::length(gap), 0.1f);
    for (int i = 0; i < 60; ++i) {
      rig.world.Step();
      const glm::vec3 next = rig.CameraAt() - (rig.TargetAt() + offset);
      for (int axis = 0; axis < 3; ++axis) {
        ASSERT_GE(next[axis] * gap[axis], 0.0f) << "axis " << axis << " overshot at frame " << i;
        ASSERT_LE(std::abs(next[axis]), std::abs(gap[axis])) << "axis " << axis << ", frame " << i;
      }
      gap = next;
    }
    EXPECT_LT(glm::length(gap), 1e-3f);
  }
}

// The view is fixed by where the scene puts the camera relative to the player before the first
// frame, even when the player moves in that very frame, and is kept for the whole game.
TEST(CameraFollowTest, KeepsTheOffsetTheSceneGaveBeforeTheFirstFrame) {
  FollowRig rig({3, 10, -8}, {1, 0, 2});
  int frame = 0;
  rig.probe->onUpdate = [&](Transform& t, float) {
    // A jump in the first frame, then a stroll that ends at (-5, 0, 9).
    if (frame++ == 0) {
      t.SetPosition({6, 0, 2});
    } else if (frame <= 40) {
      t.SetPosition(t.position() + glm::vec3(-11, 0, 7) / 39.0f);
    }
  };
  rig.world.Run(3.0);
  EXPECT_NEAR(Distance(rig.TargetAt(), {-5, 0, 9}), 0.0f, 1e-3f);
  EXPECT_NEAR(Distance(rig.CameraAt(), glm::vec3(-5, 0, 9) + glm::vec3(2, 10, -10)), 0.0f, 1e-3f);
}

// Whatever the player's heading, the camera keeps the rotation the scene gave it.
TEST(CameraFollowTest, NeverTurns) {
  FollowRig rig({0, 23, 23}, {0, 0, 6});
  rig.probe->onUpdate = [&](Transform& t, float dt) {
    // Running in circles, facing where it runs.
    t.Rotate({0, 45.0f * dt, 0});
    t.SetPosition(t.position() + t.forward() * 5.0f * dt);
  };
  for (int i = 0; i < 240; ++i) {
    rig.world.Step();
    ASSERT_TRUE(SameRotation(rig.camera->transform().rotation(), rig.startRotation, 1e-7f)) << i;
  }
  EXPECT_GT(Distance(rig.CameraAt(), {0, 23, 23}), 1.0f) << "the camera did follow";
}

// Without a target the camera stays where the scene put it; a target that goes away leaves it
// where it was.
TEST(CameraFollowTest, StaysPutWithoutATarget) {
  auto drift = [](Transform& t, float dt) { t.SetPosition(t.position() + glm::vec3(5 * dt)); };
  {
    FollowRig rig({0, 23, 23}, {0, 0, 6}, 1.0f / 60.0f, /*withTarget=*/false);
    rig.probe->onUpdate = drift;
    rig.world.Run(0.5);
    EXPECT_EQ(rig.CameraAt(), glm::vec3(0, 23, 23));
  }
  FollowRig rig({0, 23, 23}, {0, 0, 6});
  rig.probe->onUpdate = drift;
  rig.world.Run(0.5);
  rig.world.scene().Destroy(rig.target);
  rig.world.Step();
  const glm::vec3 left = rig.CameraAt();
  rig.world.Run(0.5);
  EXPECT_EQ(rig.CameraAt(), left);
}

// A bar over a character, and a main camera that a probe moves and turns.
class HealthBarTest : public ::testing::Test {
 protected:
  static constexpr float kStartY = 100.0f;  // interface units
  static constexpr float kBarZ = 7.0f;
  static constexpr float kStartDistance = 17.0f;

  void SetUp() override {
    camera = world.scene().CreateObject("Camera");
    camera->transform().SetPosition({0, 10, kBarZ - kStartDistance});
    camera->transform().SetEulerAngles({30, 0, 0});
    camera->AddComponent<engine::Camera>();
    bar = world.scene().CreateObject("Bar");
    bar->transform().SetPosition({5, 2, kBarZ});
    rect = bar->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {12, kStartY};
    bar->AddComponent<HealthBarController>();
    GameObject* mover = world.scene().CreateObject("CameraMover");
    probe = mover->AddComponent<Probe>();
    probe->onUpdate = [this](Transform&, float) {
      if (moveCamera) moveCamera(camera->transform());
    };
  }
  // Steps one frame in which the probe puts the camera at `distance` along z from the bar
  // (negative: behind it).
  void StepAtDistance(float distance) {
    moveCamera = [distance](Transform& t) {
      t.SetPosition({t.position().x, t.position().y, kBarZ - distance});
    };
    world.Step();
  }

  testing::GameWorld world;
  GameObject* camera = nullptr;
  GameObject* bar = nullptr;
  engine::RectTransform* rect = nullptr;
  Probe* probe = nullptr;
  std::function<void(Transform&)> moveCamera;
};

// One rule: height = 0.1 + k x start height, k = (start distance / distance)^0.2 held within
// 0.8..1.2, distances along z only, and from the camera where it is at the end of the frame.
TEST_F(HealthBarTest, HeightFollowsTheCamerasDistanceWithinBothClamps) {
  const struct {
    const char* what;
    float ratio;  // camera distance along z / start distance
    float k;
  } cases[] = {
      {"at the start distance", 1.0f, 1.0f},
      {"twice as far", 2.0f, 0.870551f},
      {"three times as far, just inside the lower clamp", 3.0f, 0.802742f},
      {"ten times as far: held at the lower clamp", 10.0f, 0.8f},
      {"half as far", 0.5f, 1.148698f},
      {"a third as near: held at the upper clamp", 0.35f, 1.2f},
      {"far beyond the upper clamp", 0.01f, 1.2f},
      {"behind the bar at the start distance", -1.0f, 1.0f},
      {"behind it, twice as far", -2.0f, 0.870551f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StepAtDistance(c.ratio * kStartDistance);
    EXPECT_NEAR(rect->anchoredPosition.y, 0.1f + c.k * kStartY, 0.005f);
    EXPECT_EQ(rect->anchoredPosition.x, 12.0f) << "only the height moves";
  }
}

// A camera exactly at the bar's depth would divide by zero: the bar keeps the height it had.
TEST_F(HealthBarTest, KeepsItsHeightWhenTheCameraIsAtItsDepth) {
  StepAtDistance(2.0f * kStartDistance);
  const float before = rect->anchoredPosition.y;
  StepAtDistance(0.0f);
  EXPECT_TRUE(std::isfinite(rect->anchoredPosition.y));
  EXPECT_EQ(rect->anchoredPosition.y, before);
  // Its facing still follows the camera.
  EXPECT_NEAR(glm::dot(bar->transform().forward(), -camera->transform().forward()), 1.0f, 1e-5f);
}

// The bar lies parallel to the camera's image plane, upright, and turns with the camera in the
// frame the camera turns; it does not turn towards where the camera stands.
TEST_F(HealthBarTest, FacesTheCamerasImagePlaneUpright) {
  const glm::vec3 turns[] = {{30, 0, 0}, {52, 180, 0}, {10, 90, 0}, {60, 215, 0}, {0, 300, 0}};
  for (const glm::vec3& euler : turns) {
    SCOPED_TRACE("camera at " + std::to_string(euler.x) + ", " + std::to_string(euler.y));
    moveCamera = [euler](Transform& t) { t.SetEulerAngles(euler); };
    world.Step();
    const Transform& b = bar->transform();
    const glm::vec3 camForward = camera->transform().forward();
    EXPECT_NEAR(glm::dot(b.forward(), -camForward), 1.0f, 1e-5f);
    EXPECT_NEAR(b.right().y, 0.0f, 1e-5f) << "no roll";
    EXPECT_GT(b.up().y, 0.0f) << "upright";
    const glm::vec3 towardsCamera = glm::normalize(camera->transform().position() - b.position());
    EXPECT_LT(glm::dot(b.forward(), towardsCamera), 0.999f);
  }
}

// The crown turns 40 pi degrees per second about its own up axis, whatever the frame rate:
// after 1.5 s it has turned the same at every rate, and a full turn takes 2.86 s.
TEST(CrownTest, TurnsAtTheSameRateAtEveryFrameRate) {
  for (int fps : {20, 30, 60, 144}) {
    SCOPED_TRACE(std::to_string(fps) + " frames per second");
    testing::GameWorld world;
    world.dt = 1.0f / float(fps);
    GameObject* crown = world.scene().CreateObject("Crown");
    // Tilted, so a turn about the world's vertical would show.
    crown->transform().SetEulerAngles({20, 35, 0});
    const glm::quat start = crown->transform().rotation();
    const glm::vec3 up = crown->transform().up();
    crown->AddComponent<CrownController>();
    float turned = 0.0f;
    glm::vec3 facing = crown->transform().forward();
    const int frames = fps * 3 / 2;
    for (int i = 0; i < frames; ++i) {
      world.Step();
      const glm::vec3 now = crown->transform().forward();
      ASSERT_NEAR(glm::length(crown->transform().up() - up), 0.0f, 1e-4f) << "frame " << i;
      turned +=
          glm::degrees(std::atan2(glm::dot(glm::cross(facing, now), up), glm::dot(facing, now)));
      facing = now;
    }
    EXPECT_NEAR(std::abs(turned), 1.5f * 125.66371f, 0.05f);
    EXPECT_TRUE(SameRotation(crown->transform().rotation(),
                             start * engine::QuatFromEuler({0, 1.5f * 125.66371f, 0}), 1e-6f));
    EXPECT_NEAR(360.0f / (std::abs(turned) / 1.5f), 2.865f, 0.005f);
  }
}

}  // namespace
}  // namespace island
