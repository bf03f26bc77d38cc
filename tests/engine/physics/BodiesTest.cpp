/*
 * Runs a real scene and its physics world for set numbers of frames and compares the outcome with
 * positions, event counts and query results worked out by hand. Most tests build objects with the
 * fixture's helpers, step with Frames, then read transforms or the shared event log, which is
 * cleared first where only later events matter. The query tests step nothing, so new and
 * switched-off colliders must count at once. Tests of field values build components directly and
 * ask them for their error text.
 */
#include <cmath>
#include <functional>
#include <memory>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// --- Falling and resting --------------------------------------------------------------------

enum class GroundKind { Box, Mesh, Cylinder };

class BallOnGroundTest : public PhysicsTest, public ::testing::WithParamInterface<GroundKind> {
 protected:
  // Every kind of ground has its top at y = 0.
  void MakeGround(GroundKind kind) {
    if (kind == GroundKind::Box) {
      Ground();
      return;
    }
    GameObject* go = Object("ground", {0, 0, 0});
    auto* mesh = go->AddComponent<MeshCollider>();
    if (kind == GroundKind::Mesh) {
      // Both triangles are wound so that their normals point up: for 0, 2, 1 the cross product of
      // the edges 0-2 and 0-1 is (0, 1600, 0).
      mesh->SetMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}, {0, 2, 1, 0, 3, 2});
    } else {
      mesh->kind = "cylinder";
      mesh->radius = 20;
      mesh->height = 2;
      // The cylinder is 2 high, so a centre at -1 makes it span y = -2 to 0 and puts its top level
      // with the other grounds.
      mesh->center = {0, -1, 0};
    }
  }
};

TEST_P(BallOnGroundTest, DroppedBallComesToRestWithOneFirstContact) {
  MakeGround(GetParam());
  // Off centre on purpose of the mesh case: its triangles share the diagonal x = z, and (0.3,
  // -0.2) is about 0.35 from it, more than the radius 0.25, so the ball comes down on one
  // triangle.
  GameObject* ball = Ball("ball", {0.3f, 3, -0.2f}, 0.25f);
  Frames(240);
  auto* rb = ball->GetComponent<Rigidbody>();
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
  EXPECT_TRUE(rb->isSleeping());
  // The matcher takes the whole log, so a second contact line after a bounce, or one repeated
  // while the ball rests, would fail the test.
  EXPECT_THAT(log, UnorderedElementsAre("ball contact ground", "ground contact ball"));
}

INSTANTIATE_TEST_SUITE_P(Grounds, BallOnGroundTest,
                         ::testing::Values(GroundKind::Box, GroundKind::Mesh,
                                           GroundKind::Cylinder));

TEST_F(PhysicsTest, BodyWritesPlacementBackAndColliderCentreIsKept) {
  Ground();
  GameObject* box = Object("box", {0, 2, 0});
  auto* collider = box->AddComponent<BoxCollider>();
  collider->center = {0, 0.5f, 0};  // the object's origin is at the box's bottom
  box->AddComponent<Rigidbody>();
  Frames(180);
  // The collider's centre must be taken off again when the body's place is written to the
  // transform; otherwise the origin would come to rest at 0.5, the middle of the box.
  EXPECT_NEAR(box->transform().position().y, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, SettingsOfABodyTakeEffect) {
  GameObject* floating = Ball("floating", {0, 5, 0});
  floating->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* pushed = Ball("pushed", {5, 5, 0});
  auto* rb = pushed->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({2, 0, 0});  // before the body exists: kept until it does
  Frames(60);
  EXPECT_NEAR(floating->transform().position().y, 5.0f, 1e-4f);
  // Started at x = 5 and moving at 2 units/s for 60 frames (1 s), it should be at 7, which also
  // shows that the early SetVelocity was not lost.
  EXPECT_NEAR(pushed->transform().position().x, 7.0f, 0.05f);
  rb->AddImpulse({0, 0, -1});  // mass 1: 1 unit/s more along -z
  Frames(60);
  EXPECT_NEAR(pushed->transform().position().z, -1.0f, 0.05f);
}

TEST_F(PhysicsTest, TakenBodyIsCarriedAndDroppedBodyFallsAgain) {
  Ground();
  CharacterMover* hero = Character("hero", {0, 0, 0});
  GameObject* coconut = Ball("coconut", {3, 0.25f, 0});
  Frames(30);
  // Hero and coconut have both met the ground by now; those lines would spoil the check for an
  // empty log below.
  log.clear();
  // Take it: physics off, parented to the character's head, carried along.
  auto* rb = coconut->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetKinematic(true);
  rb->SetVelocity({0, 0, 0});
  coconut->transform().SetParent(&hero->transform());
  // The capsule's top is 2 above its feet and the ball's lowest point is 2.25, so the load rides
  // clear of the head.
  coconut->transform().SetLocalPosition({0, 2.5f, 0});
  for (int i = 0; i < 60; ++i) {
    // 60 moves of 0.05 add up to x = 3. The small downward part presses the character to the
    // ground as it walks.
    hero->Move({0.05f, -0.01f, 0});
    Frames(1);
  }
  EXPECT_NEAR(hero->transform().position().x, 3.0f, 0.01f);  // not held up by what it carries
  EXPECT_NEAR(coconut->transform().position().y, 2.5f, 1e-3f);
  // The message is evaluated only when the check fails, that is when the log has a line, so
  // front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();  // carrier and load never touch
  // Drop it beside the character: back under the simulation, it falls to the ground.
  coconut->transform().SetParent(nullptr);
  // The hero stands at x = 3 with radius 0.5, so at x = 5 the ball falls past it without touching.
  coconut->transform().SetPosition({5, 1, 0});
  rb->useGravity = true;
  rb->SetKinematic(false);
  Frames(120);
  EXPECT_NEAR(coconut->transform().position().y, 0.25f, 0.03f);
  // The log was still empty before the drop, so this one line is a new contact: being lifted ended
  // the old one.
  EXPECT_EQ(Count("coconut contact ground"), 1);
}

// A pile of resting coconuts must cost nothing: bodies sleep once still for the sleep delay.
TEST(SleepDelayTest, StillBodiesSleepAfterTheDelayAndNotBefore) {
  // Two delays, each in a fresh scene, show that the setting itself decides when bodies sleep, not
  // some fixed time.
  for (float delay : {1.0f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "delay " << delay);
    Scene scene;
    PhysicsWorld& world = scene.Service<PhysicsWorld>();
    world.SetSleepDelay(delay);
    GameObject* ground = scene.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < 3; ++i) {
      GameObject* ball = scene.CreateObject("ball");
      // Centres 0.6 apart with radius 0.25 leave gaps of 0.1, and y = 0.25 starts the balls
      // exactly at rest height, so they are still from the first frame.
      ball->transform().SetPosition({float(i) * 0.6f, 0.25f, 0});
      ball->AddComponent<SphereCollider>()->radius = 0.25f;
      ball->AddComponent<Rigidbody>();
    }
    // For a delay of 1 s this is 60 frames: the balls must be awake after 45 (0.75 s) and asleep
    // after 45 more (1.5 s). For 2 s the checks fall at 105 and 150.
    const int frames = static_cast<int>(delay * 60);
    for (int i = 0; i < frames - 15; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_EQ(world.awakeBodyCount(), 3u) << "asleep too soon";
    for (int i = 0; i < 45; ++i) scene.Step(1.0f / 60.0f);
    EXPECT_EQ(world.awakeBodyCount(), 0u) << "still awake";
  }
}

TEST_F(PhysicsTest, AwakeBodiesFallWhenTheirSupportGoes) {
  GameObject* shelf = Object("shelf", {0, 1, 0});
  shelf->AddComponent<BoxCollider>()->size = {2, 0.2f, 2};
  GameObject* ball = Ball("ball", {0, 1.5f, 0});
  Frames(240);
  // The ball must really be asleep here, or the fall below would not show that losing the support
  // wakes it.
  ASSERT_TRUE(ball->GetComponent<Rigidbody>()->isSleeping());
  shelf->SetActive(false);
  Frames(30);
  // The shelf's top is at 1.1, so the ball rested at 1.35; it has to drop more than 0.85 in half a
  // second.
  EXPECT_LT(ball->transform().position().y, 0.5f);
}

// --- Layers and queries ---------------------------------------------------------------------

TEST_F(PhysicsTest, LayersThatDoNotInteractPassThroughEachOther) {
  Ground();
  GameObject* ghost = Ball("ghost", {0, 1, 0});
  ghost->GetComponent<SphereCollider>()->layer = 3;
  GameObject* solid = Ball("solid", {2, 1, 0});
  world.SetLayersInteract(0, 3, false);
  // Asked with the layers swapped, because the setting holds for the pair in either order.
  EXPECT_FALSE(world.LayersInteract(3, 0));
  Frames(60);
  // The ground reaches down to y = -1, so a centre below that has gone right through it.
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.25f, 0.03f);
  EXPECT_EQ(Count("ghost contact ground"), 0);
  // Turned back on, the layers meet again.
  world.SetLayersInteract(0, 3, true);
  // The ghost is under the ground by now and has to be lifted above it before it can land.
  ghost->transform().SetPosition({0, 1, 0});
  Frames(90);
  EXPECT_NEAR(ghost->transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderItIsAllowedToSee) {
  Ground();
  GameObject* zone = Zone("zone", {0, 1, 0});
  GameObject* crate = Object("crate", {5, 0.5f, 0});
  auto* crateBox = crate->AddComponent<BoxCollider>();
  crateBox->layer = 2;

  // The ray crosses the zone first, but triggers are skipped by default, so the hit is the ground
  // at 10 - 0 = 10.
  auto down = world.Raycast({0, 10, 0}, {0, -1, 0}, 100);
  ASSERT_TRUE(down);
  EXPECT_EQ(&down->collider->gameObject(), scene.Find("ground"));
  EXPECT_NEAR(down->point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(down->distance, 10.0f, 1e-3f);
  EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);

  // With triggers included the nearest hit is the zone's top: centre 1 plus half its height of 2
  // gives y = 2.
  auto withTriggers = world.Raycast({0, 10, 0}, {0, -1, 0}, 100, PhysicsWorld::kAllLayers, true);
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(&withTriggers->collider->gameObject(), zone);
  EXPECT_NEAR(withTriggers->point.y, 2.0f, 1e-3f);

  // From y = 10 a length of 5 ends at y = 5, above everything in the scene.
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 5));  // too short
  auto sideways = world.Raycast({0, 0.5f, 0}, {1, 0, 0}, 20);
  ASSERT_TRUE(sideways);
  EXPECT_EQ(sideways->collider, crateBox);
  // The mask has one bit per layer; clearing bit 2 hides the crate and leaves the other layers
  // visible.
  EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {1, 0, 0}, 20, ~(1u << 2)));  // crate's layer masked out
  crateBox->SetEnabled(false);
  EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {1, 0, 0}, 20));
}

TEST_F(PhysicsTest, OverlapSphereListsWhatItTouches) {
  Ground();
  Zone("zone", {0, 1, 0});
  Ball("near", {1.5f, 0.25f, 0});
  Ball("far", {6, 0.25f, 0});
  std::vector<Collider*> found;
  // The sphere reaches down to y = -0.3, into the ground, and its centre is on the zone's face.
  // The near ball is about 0.56 away, less than 0.8 + 0.25; the far one is 5 away.
  EXPECT_EQ(world.OverlapSphere({1, 0.5f, 0}, 0.8f, found), 3u);
  std::vector<std::string> names;
  for (Collider* c : found) names.push_back(c->gameObject().name());
  EXPECT_THAT(names, UnorderedElementsAre("ground", "zone", "near"));
  found.clear();
  // Here triggers count unless the last argument is false, the reverse of Raycast's default;
  // without the zone two remain.
  EXPECT_EQ(world.OverlapSphere({1, 0.5f, 0}, 0.8f, found, PhysicsWorld::kAllLayers, false), 2u);
}

// --- Stepping -------------------------------------------------------------------------------

TEST_F(PhysicsTest, FixedStepsFollowFrameTimeUpToTheCap) {
  Ball("ball", {0, 100, 0});
  struct Case {
    float dt;
    int steps;
  };
  // The order matters, since leftover time carries over: two half steps give 0, then 1. A 1 s
  // frame is worth 60 steps but runs 4, and the next normal frame runs 1, so the excess is dropped
  // and not caught up later.
  for (const Case& c : {Case{kDt, 1}, Case{2 * kDt, 2}, Case{kDt / 2, 0}, Case{kDt / 2, 1},
                        Case{0, 0}, Case{1.0f, 4}, Case{kDt, 1}}) {
    scene.Step(c.dt);
    EXPECT_EQ(world.stepsLastFrame(), c.steps) << "frame of " << c.dt << " s";
  }
}

// --- Scene files and clones -----------------------------------------------------------------

TEST_F(PhysicsTest, ClonesCarryEveryPhysicsField) {
  RegisterPhysicsComponents();
  GameObject* original = scene.CreateDormantObject("coconut");
  auto* sphere = original->AddComponent<SphereCollider>();
  sphere->radius = 0.3f;
  sphere->center = {0, 0.1f, 0};
  sphere->isTrigger = true;
  sphere->layer = 4;
  auto* rb = original->AddComponent<Rigidbody>();
  rb->mass = 2;
  rb->isKinematic = true;
  rb->drag = 0.25f;
  auto* mover = original->AddComponent<CharacterMover>();
  mover->stepOffset = 0.5f;
  mover->slopeLimit = 30;

  GameObject* copy = scene.Clone(*original);
  auto* s = copy->GetComponent<SphereCollider>();
  auto* r = copy->GetComponent<Rigidbody>();
  auto* m = copy->GetComponent<CharacterMover>();
  // Stops here if a component was not cloned, since the lines below would go through a null
  // pointer.
  ASSERT_TRUE(s && r && m);
  EXPECT_EQ(s->radius, 0.3f);
  EXPECT_EQ(s->center, glm::vec3(0, 0.1f, 0));
  EXPECT_TRUE(s->isTrigger);
  EXPECT_EQ(s->layer, 4);
  EXPECT_EQ(r->mass, 2);
  EXPECT_TRUE(r->isKinematic);
  EXPECT_EQ(r->drag, 0.25f);
  EXPECT_EQ(m->stepOffset, 0.5f);
  EXPECT_EQ(m->slopeLimit, 30);
  EXPECT_TRUE(s->inWorld());
  EXPECT_FALSE(original->GetComponent<SphereCollider>()->inWorld());  // templates take no part
}

TEST(PhysicsFieldsTest, BadValuesFromSceneFilesAreNamed) {
  struct Case {
    // A factory and not a finished component: the vector copies its cases from the initializer
    // list, and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<Component>()> make;
    const char* expected;  // "" when the values are fine
  };
  auto box = [](glm::vec3 size, int layer) {
    // Captures by value because the inner lambda runs after box has returned and its parameters
    // are gone.
    return [=] {
      auto c = std::make_unique<BoxCollider>();
      c->size = size;
      c->layer = layer;
      return std::unique_ptr<Component>(std::move(c));
    };
  };
  // Each bad case breaks one field. Layers serve as bit numbers in a mask, so 32 is the first past
  // the 32 bits 0 to 31.
  const std::vector<Case> cases = {
      {box({1, 1, 1}, 0), ""},
      {box({1, -1, 1}, 0), "size"},
      {box({1, 1, 1}, 32), "layer 32"},
      {[] {
         auto c = std::make_unique<SphereCollider>();
         c->radius = -1;
         return std::unique_ptr<Component>(std::move(c));
       },
       "radius"},
      {[] {
         auto c = std::make_unique<CapsuleCollider>();
         c->height = -2;
         return std::unique_ptr<Component>(std::move(c));
       },
       "height"},
      {[] {
         auto c = std::make_unique<CharacterMover>();
         c->slopeLimit = 120;
         return std::unique_ptr<Component>(std::move(c));
       },
       "slopeLimit"},
      {[] {
         auto c = std::make_unique<Rigidbody>();
         c->mass = 0;
         return std::unique_ptr<Component>(std::move(c));
       },
       "mass"},
      {[] {
         auto c = std::make_unique<Rigidbody>();
         c->drag = 3;
         return std::unique_ptr<Component>(std::move(c));
       },
       "drag"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Component> component = c.make();
    const std::string problem = component->Validate();
    if (*c.expected == 0) {
      EXPECT_EQ(problem, "") << component->TypeName();
    } else {
      // Looks for the field's name within the message, so the rest of the wording is free to
      // change.
      EXPECT_NE(problem.find(c.expected), std::string::npos)
          << component->TypeName() << ": " << problem;
    }
  }
}

TEST_F(PhysicsTest, BrokenMeshIsLeftOutWithAClearReason) {
  struct Case {
    std::vector<float> vertices;
    // Indices are held as floats, like the vertices, which is why a fractional index such as 1.5
    // can occur and must be refused.
    std::vector<float> triangles;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 3}, "triangle index 3"},
      {{0, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 2}, "x, y, z triples"},
      {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1}, "three indices per triangle"},
      {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1.5f, 2}, "triangle index 1.5"},
  };
  for (const Case& c : cases) {
    auto* mesh = Object("rock", {0, 0, 0}, false)->AddComponent<MeshCollider>();
    mesh->vertices = c.vertices;
    mesh->triangles = c.triangles;
    // No frame runs after the arrays are filled, so the answer must reflect them as they stand
    // now.
    EXPECT_FALSE(mesh->inWorld());
    EXPECT_NE(mesh->error().find(c.expected), std::string::npos) << mesh->error();
  }
  auto* cylinder = Object("trunk", {0, 0, 0}, false)->AddComponent<MeshCollider>();
  cylinder->kind = "cone";
  EXPECT_FALSE(cylinder->inWorld());
  EXPECT_NE(cylinder->error().find("kind 'cone'"), std::string::npos) << cylinder->error();
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A fast small body leaves Bullet's continuous-collision contact behind after its step;
// destroying the body then must not leave the next step reading it (the island's cracking
// coconuts did exactly this, next to the palm's trigger).
TEST_F(PhysicsTest, DestroyingAFastBodyRightAfterItHitsTheGroundIsSafe) {
  Ground();
  Zone("zone", {0, 0.5f, 0});
  for (int round = 0; round < 20; ++round) {
    GameObject* ball = Ball("ball", {0.1f * round, 1.0f, 0}, 0.05f);
    // 40 units/s is about 0.67 per step, over six times the ball's width. The gap to the ground is
    // 0.95, so the hit falls in the second of the two frames, right before the destruction.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -40, 0});
    Frames(2);
    scene.Destroy(ball);
    Frames(2);
  }
  // The ground and the zone remain: colliders without a Rigidbody count as bodies too, and none of
  // the 20 balls may be left.
  EXPECT_EQ(scene.FindService<PhysicsWorld>()->bodyCount(), 2u);
}

}  // namespace
}  // namespace engine::test
