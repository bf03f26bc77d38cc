#include <cmath>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

using ::testing::IsEmpty;

class MoverTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Ground();
    hero = Character("hero", {0, 0, 0});
  }
  /// Walks `steps` moves of `step` each (with a little gravity), one frame apart.
  void Walk(const glm::vec3& step, int steps) {
    for (int i = 0; i < steps; ++i) {
      hero->Move(step + glm::vec3(0, -0.05f, 0));
      Frames(1);
    }
  }
  glm::vec3 Feet() const { return hero->transform().position(); }

  GameObject* Block(const std::string& name, const glm::vec3& center, const glm::vec3& size) {
    GameObject* go = Object(name, center);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }

  CharacterMover* hero = nullptr;
};

TEST_F(MoverTest, StandsOnTheGroundAndSaysSo) {
  hero->transform().SetPosition({0, 1, 0});
  Walk({0, 0, 0}, 30);
  EXPECT_TRUE(hero->isGrounded());
  EXPECT_NEAR(Feet().y, 0.0f, 0.02f);
  EXPECT_TRUE(hero->collisionFlags() & CharacterMover::Below);
  hero->Move({0, 0.5f, 0});  // a move up in the air touches nothing
  EXPECT_FALSE(hero->isGrounded());
}

TEST_F(MoverTest, WallStopsItAndItSlidesAlong) {
  Block("wall", {2.5f, 1, 0}, {1, 2, 20});  // face at x = 2
  Walk({0.1f, 0, 0.1f}, 60);
  EXPECT_NEAR(Feet().x, 1.5f, 0.03f);  // radius 0.5 from the face, kept off it by the skin
  EXPECT_GT(Feet().z, 5.5f);           // the sideways part of the move went on
  EXPECT_TRUE(hero->isGrounded());
  EXPECT_TRUE(hero->collisionFlags() & CharacterMover::Sides);
  EXPECT_EQ(Count("hero contact wall"), 1);  // touching a wall is a contact for both
  EXPECT_EQ(Count("wall contact hero"), 1);
}

TEST_F(MoverTest, WallBuiltThisFrameAlreadyBlocks) {
  Walk({0, 0, 0}, 3);
  Block("wall", {1.5f, 1, 0}, {1, 2, 4});  // face at x = 1, no physics phase since
  hero->Move({2, 0, 0});
  EXPECT_NEAR(Feet().x, 0.5f, 0.03f);
}

TEST_F(MoverTest, CornersHoldItWithoutJitter) {
  Block("east", {2.5f, 1, 0}, {1, 2, 6});
  Block("north", {0, 1, 2.5f}, {6, 2, 1});
  Walk({0.1f, 0, 0.1f}, 60);
  EXPECT_NEAR(Feet().x, 1.5f, 0.03f);
  EXPECT_NEAR(Feet().z, 1.5f, 0.03f);
}

struct ObstacleCase {
  const char* name;
  float stepHeight;   // a box in the way this high, or
  float rampDegrees;  // a ramp this steep
  bool passes;        // whether walking on gets the character past it
};

class ObstacleTest : public MoverTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleTest, StepsAndSlopesWithinLimitsAreClimbed) {
  const ObstacleCase c = GetParam();
  float topAtEnd = 0;
  if (c.stepHeight > 0) {
    Block("step", {5, c.stepHeight / 2, 0}, {6, c.stepHeight, 6});  // from x = 2 to 8
    topAtEnd = c.stepHeight;
  } else {
    // A ramp rising from x = 2 along +x, tilted about z, topped by a plateau.
    const float a = glm::radians(c.rampDegrees);
    const float length = 3;
    GameObject* ramp = Object("ramp", {2 + std::cos(a) * length / 2, std::sin(a) * length / 2, 0});
    ramp->transform().SetRotation(AngleAxis(c.rampDegrees, {0, 0, 1}));
    auto* box = ramp->AddComponent<BoxCollider>();
    box->size = {length, 0.1f, 6};
    box->center = {0, -0.05f, 0};
    topAtEnd = std::sin(a) * length;
    Block("plateau", {2 + std::cos(a) * length + 4, topAtEnd / 2, 0}, {8, topAtEnd, 6});
  }
  Walk({0.05f, 0, 0}, 150);
  if (c.passes) {
    EXPECT_GT(Feet().x, 5.0f) << c.name;
    EXPECT_NEAR(Feet().y, topAtEnd, 0.05f) << c.name;
    EXPECT_TRUE(hero->isGrounded()) << c.name;
  } else {
    EXPECT_LT(Feet().x, 2.0f) << c.name;
    EXPECT_NEAR(Feet().y, 0.0f, 0.05f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleTest,
                         ::testing::Values(ObstacleCase{"low step", 0.2f, 0, true},
                                           ObstacleCase{"high step", 0.6f, 0, false},
                                           ObstacleCase{"gentle ramp", 0, 25, true},
                                           ObstacleCase{"steep ramp", 0, 65, false}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) ch = ch == ' ' ? '_' : ch;
                           return n;
                         });

TEST_F(MoverTest, DisabledMoverNeitherMovesNorCollidesAndCollidesAgainWhenBack) {
  Block("wall", {2.5f, 1, 0}, {1, 2, 20});
  Walk({0, 0, 0}, 5);
  log.clear();
  hero->SetEnabled(false);
  const glm::vec3 before = Feet();
  EXPECT_EQ(hero->Move({1, 0, 0}), CharacterMover::None);
  EXPECT_EQ(Feet(), before);
  EXPECT_FALSE(hero->isGrounded());
  // Nothing meets the capsule: a ball falls through it, a ray passes it.
  GameObject* ball = Ball("ball", {0, 3, 0});
  EXPECT_FALSE(world.Raycast({-3, 1, 0}, {1, 0, 0}, 4));
  Frames(120);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03f);
  EXPECT_EQ(Count("ball contact hero"), 0);
  // Teleported while off (to a spot's exit) and back on: it collides again.
  hero->transform().SetPosition({1, 0, 3});
  hero->SetEnabled(true);
  Walk({0.1f, 0, 0}, 20);
  EXPECT_NEAR(Feet().x, 1.5f, 0.03f);
  EXPECT_EQ(Count("hero contact wall"), 1);
}

TEST_F(MoverTest, CapsuleColliderBesideItGivesItsShapeAndStandsAside) {
  auto* capsule = hero->gameObject().AddComponent<CapsuleCollider>();
  capsule->center = {0, 0.5f, 0};
  capsule->radius = 0.25f;
  capsule->height = 1;
  Block("wall", {2.5f, 1, 0}, {1, 2, 20});
  Walk({0.1f, 0, 0}, 40);
  EXPECT_NEAR(Feet().x, 1.75f, 0.03f);  // the thinner capsule gets closer
  EXPECT_FALSE(capsule->inWorld());
  EXPECT_TRUE(hero->inWorld());
  // Both switched off (the teleport of a spot) leave nothing behind in the world.
  hero->SetEnabled(false);
  capsule->SetEnabled(false);
  EXPECT_FALSE(world.Raycast({0, 0.5f, -3}, {0, 0, 1}, 6));
}

// A door slammed into the capsule, moved by a kinematic body or as a plain static collider
// (a building placed on the character): its next move backs out of it.
class PushedIntoTest : public MoverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PushedIntoTest, BackedOutWhenSomethingIsPushedIntoIt) {
  Walk({0, 0, 0}, 5);
  GameObject* door = Object("door", {3, 1, 0});
  door->AddComponent<BoxCollider>()->size = {1, 2, 4};
  if (GetParam()) door->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(1);
  door->transform().SetPosition({0.6f, 1, 0});  // slams into the capsule (0.4 deep)
  Frames(1);
  Walk({0, 0, 0}, 3);
  // The door's face is at x = 0.1: the capsule (radius 0.5) backs out to -0.4.
  EXPECT_NEAR(Feet().x, -0.4f, 0.03f);
  EXPECT_EQ(Count("hero contact door"), 1);
  auto hit = world.Raycast({-5, 1, 0}, {1, 0, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, hero);
}

TEST_P(PushedIntoTest, GrazedButNotPushed) {
  Walk({0, 0, 0}, 5);
  GameObject* door = Object("door", {3, 1, 0});
  door->AddComponent<BoxCollider>()->size = {1, 2, 4};
  if (GetParam()) door->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(1);
  door->transform().SetPosition({1.002f, 1, 0});  // its face 2 mm into the capsule
  Frames(1);
  Walk({0, 0, 0}, 3);
  EXPECT_NEAR(Feet().x, 0.0f, 1e-4f);
  EXPECT_EQ(Count("hero contact door"), 1);
}

INSTANTIATE_TEST_SUITE_P(KinematicOrStatic, PushedIntoTest, ::testing::Bool());

TEST_F(MoverTest, MovingCharactersDoNotWakeOrPushSleepingBalls) {
  GameObject* ball = Ball("ball", {0, 0.25f, 4});
  Frames(240);
  ASSERT_TRUE(ball->GetComponent<Rigidbody>()->isSleeping());
  Walk({0.05f, 0, 0}, 60);  // walks away from it
  EXPECT_TRUE(ball->GetComponent<Rigidbody>()->isSleeping());
  EXPECT_THAT(log, ::testing::Not(::testing::Contains("ball contact hero")));
}

}  // namespace
}  // namespace engine::test
