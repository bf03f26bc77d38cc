/*
 * Walks agents over a navigation mesh in a simulated scene and judges them by position, velocity
 * and path state. The usual order is to build the mesh, add an agent, give it a destination and
 * step the scene; some tests change that order to see what an agent does without a mesh or after a
 * rebuild. The scene and its surface come from the fixture, and the ground is laid before each
 * test but not yet built. Conditions that must hold during a walk are sampled by callbacks while
 * it runs, because the end state alone would not show them.
 */
#include <cmath>

#include "NavigationFixture.h"

namespace engine::test {
namespace {

// Heading in degrees, from -180 to 180: x goes first into atan2, so +z is 0 and +x is 90. The
// factor is 180 / pi.
float Yaw(const Transform& t) {
  const glm::vec3 f = t.forward();
  return std::atan2(f.x, f.z) * 57.2957795f;
}

// Size of the shortest turn between two headings, across the ±180 seam as well. From 170 to -170:
// -340 + 540 = 200, less 180 is 20. Headings from Yaw differ by at most 360, so the sum stays
// positive, which matters because fmod keeps the sign of its first argument.
float YawDelta(float a, float b) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return std::abs(d);
}

class NavMeshAgentTest : public NavigationTest {
 protected:
  // The ground spans -20 to 20 on both axes. It is only added here, so a test decides when the
  // mesh comes into being.
  void SetUp() override {
    NavigationTest::SetUp();
    AddGround({0, 0, 0}, 40, 40);
  }
  // Being near the target is not enough: the route must also be finished and none awaited, so an
  // agent merely passing by does not count as arrived.
  bool Arrives(NavMeshAgent* a, const glm::vec3& target, float seconds,
               const std::function<void()>& each = {}) {
    return RunUntil(
        [&] {
          return !a->hasPath() && !a->pathPending() &&
                 DistanceXZ(a->transform().position(), target) < 0.3f;
        },
        seconds, each);
  }
};

TEST_F(NavMeshAgentTest, AgentFromBeforeTheFirstBuildWalksAroundALaterObstacle) {
  NavMeshAgent* agent = AddAgent({-10, 0, 0});
  const glm::vec3 target{10, 0, 0};
  EXPECT_TRUE(agent->SetDestination(target));  // no mesh yet: kept for when there is one
  EXPECT_TRUE(agent->pathPending());
  Run(0.5f);
  EXPECT_EQ(agent->transform().position(), glm::vec3(-10, 0, 0));

  // The waiting agent gets an open mesh first, then one with the box in it, before the walk is
  // run.
  Build();
  AddBox({0, 0, 0}, {2, 2, 12});
  Build();
  bool entered = false;
  auto watch = [&] {
    const glm::vec3 p = agent->transform().position();
    // The box is 2 by 12 around the origin, so its footprint is |x| < 1 and |z| < 6. The flag
    // latches: a single frame inside is enough to fail.
    entered = entered || (std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f);
  };
  EXPECT_TRUE(Arrives(agent, target, 20, watch)) << agent->transform().position().x;
  EXPECT_FALSE(entered);
  EXPECT_EQ(agent->remainingDistance(), 0);
}

TEST_F(NavMeshAgentTest, TwoAgentsCrossingBothArriveWithoutWalkingThroughEachOther) {
  Build();
  NavMeshAgent* a = AddAgent({-8, 0, 0}, "A");
  // The 0.1 offset in z keeps the two from meeting on exactly the same line.
  NavMeshAgent* b = AddAgent({8, 0, 0.1f}, "B");
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  ASSERT_TRUE(b->SetDestination({-8, 0, 0}));
  float closest = 100;
  // Both must be near their targets in the same frame; whether their routes have ended is not
  // asked.
  const bool both = RunUntil(
      [&] {
        return DistanceXZ(a->transform().position(), {8, 0, 0}) < 0.3f &&
               DistanceXZ(b->transform().position(), {-8, 0, 0}) < 0.3f;
      },
      20,
      [&] {
        closest =
            std::min(closest, DistanceXZ(a->transform().position(), b->transform().position()));
      });
  EXPECT_TRUE(both);
  EXPECT_GT(closest, 0.7f);  // radii 0.5 each: they step aside rather than overlap
}

TEST_F(NavMeshAgentTest, StoppedAgentStaysAndKeepsItsRoute) {
  Build();
  NavMeshAgent* agent = AddAgent({-10, 0, 0});
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  Run(1);
  agent->SetStopped(true);
  const glm::vec3 held = agent->transform().position();
  EXPECT_GT(held.x, -9);
  Run(1);
  EXPECT_EQ(agent->transform().position(), held);
  EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent->hasPath());
  // The route is a straight line along x, so what remains is the difference in x: held at -7, it
  // would be 17.
  EXPECT_NEAR(agent->remainingDistance(), 10 - held.x, 0.1f);
  agent->SetStopped(false);
  EXPECT_TRUE(Arrives(agent, {10, 0, 0}, 10));
}

// The crowd steers at most 30 times a second; at any frame rate an agent must still move on
// every frame at its speed, and stop exactly where it is when told to.
struct FrameRateCase {
  float dt;
};

// Rounded, because the reciprocal of a float such as 1/120 need not come out as a whole number.
void PrintTo(const FrameRateCase& c, std::ostream* os) { *os << std::lround(1 / c.dt) << " fps"; }

class FrameRateTest : public NavMeshAgentTest,
                      public ::testing::WithParamInterface<FrameRateCase> {};

TEST_P(FrameRateTest, AgentMovesEveryFrameAtItsSpeedAndStopsWhereItStands) {
  const float dt = GetParam().dt;
  Build();
  NavMeshAgent* agent = AddAgent({-15, 0, 0});
  agent->speed = 3;
  // At 200 the agent reaches speed 3 in 0.015 s, so after the one-second warm-up below it is
  // cruising.
  agent->acceleration = 200;
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  for (float t = 0; t < 1; t += dt) scene.Step(dt);
  // At 120 fps, steering 30 times a second means one steering step in four frames, so nine frames
  // include some without one.
  for (int frame = 0; frame < 9; ++frame) {
    const glm::vec3 before = agent->transform().position();
    scene.Step(dt);
    // At 120 fps a frame's share is 0.025, more than twice the tolerance, so a frame in which the
    // agent stood still would fail.
    EXPECT_NEAR(agent->transform().position().x - before.x, 3 * dt, 0.01f) << "frame " << frame;
  }
  // An odd number of frames above: at a high frame rate the stop comes between two steps.
  agent->SetStopped(true);
  const glm::vec3 held = agent->transform().position();
  for (int frame = 0; frame < 6; ++frame) {
    scene.Step(dt);
    EXPECT_NEAR(DistanceXZ(agent->transform().position(), held), 0, 1e-4f) << "frame " << frame;
  }
  agent->SetStopped(false);
  EXPECT_TRUE(Arrives(agent, {15, 0, 0}, 15));
}

// Two rates above the crowd's 30 steps a second, one equal to it and one below.
INSTANTIATE_TEST_SUITE_P(NavMeshAgent, FrameRateTest,
                         ::testing::Values(FrameRateCase{1.0f / 120}, FrameRateCase{1.0f / 60},
                                           FrameRateCase{1.0f / 30}, FrameRateCase{1.0f / 20}));

struct TurnCase {
  float angularSpeed;  // degrees/s
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.angularSpeed << " degrees/s"; }

class TurnTest : public NavMeshAgentTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, YawChangesAtMostTheTurningSpeedPerFrameUntilItFacesTheMotion) {
  Build();
  NavMeshAgent* agent = AddAgent({0, 0, 5});  // faces +z, and is sent toward -z
  agent->angularSpeed = GetParam().angularSpeed;
  agent->acceleration = 50;
  ASSERT_TRUE(agent->SetDestination({0.5f, 0, -12}));
  // Lets the agent get going before the first heading is taken.
  Run(0.1f);
  float yaw = Yaw(agent->transform());
  float largest = 0;
  for (int i = 0; i < 80; ++i) {
    scene.Step(kDt);
    const float now = Yaw(agent->transform());
    largest = std::max(largest, YawDelta(yaw, now));
    yaw = now;
    // Only the heading turns: the agent stays upright.
    EXPECT_NEAR(agent->transform().up().y, 1, 1e-4f);
  }
  EXPECT_LE(largest, GetParam().angularSpeed * kDt + 0.01f);
  // The upper bound alone would also pass for an agent that never turned; this one demands a real
  // turn.
  EXPECT_GT(largest, GetParam().angularSpeed * kDt * 0.5f);
  const glm::vec3 v = agent->velocity();
  // By now the heading must agree with the direction of travel, measured with the same angle
  // convention as Yaw.
  EXPECT_LT(YawDelta(yaw, std::atan2(v.x, v.z) * 57.2957795f), 3);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TurnTest, ::testing::Values(TurnCase{90}, TurnCase{360}));

TEST_F(NavMeshAgentTest, SpeedChangeTakesEffectInTheNextFrame) {
  Build();
  NavMeshAgent* agent = AddAgent({-15, 0, 0});
  agent->speed = 2;
  agent->acceleration = 200;
  ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
  Run(1);
  EXPECT_NEAR(glm::length(agent->velocity()), 2, 0.05f);
  // With acceleration 200 the gain from 2 to 4 takes 0.01 s, so the acceleration limit hardly
  // delays the change.
  agent->speed = 4;
  scene.Step(kDt);
  EXPECT_NEAR(glm::length(agent->velocity()), 4, 0.05f);
  // The reported velocity is not trusted alone: the next frame's actual displacement must match
  // the new speed.
  const float x = agent->transform().position().x;
  scene.Step(kDt);
  EXPECT_NEAR(agent->transform().position().x - x, 4 * kDt, 0.01f);
}

TEST_F(NavMeshAgentTest, DisabledAgentLeavesTheCrowdAndComesBackWhereItsTransformIs) {
  Build();
  NavMeshAgent* agent = AddAgent({-10, 0, 0});
  NavigationWorld& world = scene.Service<NavigationWorld>();
  ASSERT_TRUE(agent->SetDestination({10, 0, 5}));
  Run(0.5f);
  agent->SetEnabled(false);
  EXPECT_EQ(world.agentCount(), 0);
  EXPECT_FALSE(agent->isOnNavMesh());
  const glm::vec3 left = agent->transform().position();
  Run(0.5f);
  EXPECT_EQ(agent->transform().position(), left);

  // Moved while out of the crowd; on return the agent must start from here and not from where it
  // left.
  agent->transform().SetPosition({0, 0, -10});
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  scene.Step(kDt);
  EXPECT_LT(DistanceXZ(agent->transform().position(), {0, 0, -10}), 0.3f);
  // No new destination was given: the one set before disabling is still pursued.
  EXPECT_TRUE(Arrives(agent, {10, 0, 5}, 15));

  // Deactivating the object does the same.
  agent->gameObject().SetActive(false);
  EXPECT_EQ(world.agentCount(), 0);
  agent->gameObject().SetActive(true);
  EXPECT_EQ(world.agentCount(), 1);
  EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavMeshAgentTest, MovingTheTransformTeleportsTheAgent) {
  Build();
  NavMeshAgent* agent = AddAgent({-10, 0, 0});
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  Run(0.5f);
  // Written from outside in mid-walk. The agent must take up the new place instead of being pulled
  // back to its old one, and still reach its first destination.
  agent->transform().SetPosition({5, 0, 10});
  scene.Step(kDt);
  EXPECT_LT(DistanceXZ(agent->transform().position(), {5, 0, 10}), 0.3f);
  EXPECT_TRUE(Arrives(agent, {10, 0, 0}, 10));
}

TEST_F(NavMeshAgentTest, ObstacleDroppedOnTheRouteMidWalkIsWalkedAround) {
  Build();
  NavMeshAgent* agent = AddAgent({-12, 0, 0});
  ASSERT_TRUE(agent->SetDestination({12, 0, 0}));
  Run(1.5f);
  // The box will cover x from 1 to 3, so the agent must still be well short of it for the detour
  // to mean anything.
  ASSERT_LT(agent->transform().position().x, -2);
  AddBox({2, 0, 0}, {2, 2, 14});
  Build();
  // Adding one box to a built mesh must lead to a partial rebuild.
  EXPECT_FALSE(surface->lastBuild().fullBuild);
  // Either state will do: the agent may hold a route or be waiting for a new one, but it must not
  // have lost its destination.
  EXPECT_TRUE(agent->hasPath() || agent->pathPending());
  bool entered = false;
  EXPECT_TRUE(Arrives(agent, {12, 0, 0}, 25, [&] {
    const glm::vec3 p = agent->transform().position();
    entered = entered || (std::abs(p.x - 2) < 1.0f && std::abs(p.z) < 7.0f);
  }));
  EXPECT_FALSE(entered);
}

TEST_F(NavMeshAgentTest, UnreachableDestinations) {
  // The islet covers x from 35 to 45, which leaves a gap of 15 to the main ground.
  AddGround({40, 0, 0}, 10, 10, 0, "Islet");
  Build();
  NavMeshAgent* agent = AddAgent({0, 0, 0});
  // Nowhere near the mesh: refused, nothing changes.
  EXPECT_FALSE(agent->SetDestination({0, 0, 80}));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->pathPending());
  // On another island: walks to the nearest shore point and stops there.
  ASSERT_TRUE(agent->SetDestination({40, 0, 0}));
  bool partial = false;
  // The partial flag is collected during the walk, since the path is gone once the agent has
  // stopped.
  const bool stopped = RunUntil([&] { return !agent->hasPath() && !agent->pathPending(); }, 20,
                                [&] { partial = partial || agent->isPathPartial(); });
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(partial);
  // The shore is the island's edge (20) less the walker's radius; the crowd stops it within
  // another radius of that.
  EXPECT_GT(agent->transform().position().x, 18.4f);
  // Edge 20 less the radius 0.5 is 19.5, and another radius less is 19; the bounds leave some
  // slack on both sides.
  EXPECT_LT(agent->transform().position().x, 19.6f);
  Run(1);
  EXPECT_LT(glm::length(agent->velocity()), 0.01f);
}

TEST_F(NavMeshAgentTest, HeightFollowsTheMesh) {
  AddGround({0, 0, 30}, 10, 10, 1.5f, "Terrace");
  Build();
  // Placed 1.5 above the terrace; one step must bring it down to the surface.
  NavMeshAgent* agent = AddAgent({0, 3, 30});
  scene.Step(kDt);
  EXPECT_NEAR(agent->transform().position().y, 1.5f, 0.15f);
}

TEST_F(NavMeshAgentTest, WalkersStandOnTheGroundNotOnTheVoxelRoundedMesh) {
  AddGround({0, 0, 30}, 10, 10, 1.5f, "Terrace");
  Build();
  struct Case {
    glm::vec3 start, target;
    float ground;
  };
  for (const Case& c :
       {Case{{-5, 0, -5}, {5, 0, 5}, 0.0f}, Case{{-2, 1.5f, 28}, {2, 1.5f, 32}, 1.5f}}) {
    SCOPED_TRACE(c.ground);
    NavMeshAgent* agent = AddAgent(c.start);
    agent->SetDestination(c.target);
    float lowest = 1e9f, highest = -1e9f;
    // The condition is never met, so this simply samples the height for 1.5 seconds.
    RunUntil([&] { return false; }, 1.5,
             [&] {
               lowest = std::min(lowest, agent->transform().position().y);
               highest = std::max(highest, agent->transform().position().y);
             });
    // Bounding both the lowest and the highest sample holds the whole walk within 3 cm of the
    // ground, far tighter than the 0.15 allowed in the test above.
    EXPECT_NEAR(lowest, c.ground, 0.03f);
    EXPECT_NEAR(highest, c.ground, 0.03f);
  }
}

TEST_F(NavMeshAgentTest, DroppedMeshHoldsAgentsUntilTheNextBuild) {
  Build();
  NavMeshAgent* agent = AddAgent({-10, 0, 0});
  ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
  Run(0.5f);
  surface->RemoveData();
  const glm::vec3 held = agent->transform().position();
  Run(0.5f);
  EXPECT_EQ(agent->transform().position(), held);
  // The destination outlives the mesh: it goes back to pending, and the next build resumes the
  // walk without another SetDestination.
  EXPECT_TRUE(agent->pathPending());
  Build();
  EXPECT_TRUE(Arrives(agent, {10, 0, 0}, 15));
}

TEST_F(NavMeshAgentTest, ManyAgentsGrowTheCrowd) {
  Build();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 70; ++i) {
    // Ten to a row, 3 apart: x runs from -15 to 12 and, over seven rows, z from -15 to 3, all on
    // the ground.
    agents.push_back(AddAgent({-15.0f + (i % 10) * 3.0f, 0, -15.0f + (i / 10) * 3.0f}));
    agents.back()->avoidanceQuality = 0;
  }
  for (NavMeshAgent* a : agents) {
    EXPECT_TRUE(a->isOnNavMesh());
    // One unit ahead is still 2 short of the next row's starting places, so the targets are clear
    // of the other agents.
    EXPECT_TRUE(a->SetDestination(a->transform().position() + glm::vec3(0, 0, 1)));
  }
  EXPECT_TRUE(RunUntil(
      [&] {
        return std::none_of(agents.begin(), agents.end(),
                            [](NavMeshAgent* a) { return a->hasPath() || a->pathPending(); });
      },
      10));
}

}  // namespace
}  // namespace engine::test
