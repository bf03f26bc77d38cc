#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// --- Entering and leaving -------------------------------------------------------------------

enum class Walk { ByMove, ByTransform };

class WalkThroughZoneTest : public PhysicsTest, public ::testing::WithParamInterface<Walk> {};

// A character crosses a zone once, walking with its mover (the player) or carried by its
// transform (a helper on a navigation agent): one enter and one leave, on both sides.
TEST_P(WalkThroughZoneTest, OneEnterAndOneLeaveOnBothSides) {
  Ground();
  CharacterMover* hero = Character("hero", {-4, 0, 0});
  Zone("zone", {0, 1, 0});
  Frames(2);
  std::vector<size_t> enteredAt, leftAt;
  for (int i = 0; i < 160; ++i) {
    if (GetParam() == Walk::ByMove) {
      hero->Move({0.05f, -0.02f, 0});
    } else {
      hero->transform().SetPosition(hero->transform().position() + glm::vec3(0.05f, 0, 0));
    }
    const size_t before = log.size();
    Frames(1);
    if (log.size() > before && log.back().find("enter") != std::string::npos)
      enteredAt.push_back(i);
    if (log.size() > before && log.back().find("leave") != std::string::npos) leftAt.push_back(i);
  }
  // Each event goes to the older collider's object first.
  EXPECT_THAT(Triggers(), ElementsAre("hero enter zone", "zone enter hero", "hero leave zone",
                                      "zone leave hero"));
  ASSERT_EQ(enteredAt.size(), 1u);
  ASSERT_EQ(leftAt.size(), 1u);
  // The capsule (radius 0.5) reaches the zone (x = -1) after about 2.5 units of walking and
  // clears it (x = 1) after 5.5.
  EXPECT_NEAR(enteredAt[0] * 0.05f, 2.5f, 0.15f);
  EXPECT_NEAR(leftAt[0] * 0.05f, 5.5f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkThroughZoneTest,
                         ::testing::Values(Walk::ByMove, Walk::ByTransform));

TEST_F(PhysicsTest, CharacterRoamingDeepInsideABigZoneNeverSeemsToLeave) {
  // A palm's zone is taller than a character: the capsule is wholly inside it, where the
  // overlap comes from penetration depth rather than touching surfaces.
  Ground();
  CharacterMover* hero = Character("hero", {1.5f, 0, 0});
  hero->center = {0, 0.9f, 0};
  hero->radius = 0.35f;
  hero->height = 1.8f;
  Zone("palm", {0, 1, 0}, {5.2f, 2, 5.2f});
  for (int i = 0; i < 600; ++i) {
    const float a = 0.02f * static_cast<float>(i);
    const glm::vec3 target(1.5f * std::cos(a) + 0.4f * std::sin(3 * a), 0, 1.5f * std::sin(a));
    hero->Move(target - hero->transform().position() + glm::vec3(0, -0.05f, 0));
    Frames(1);
  }
  EXPECT_THAT(Triggers(), UnorderedElementsAre("palm enter hero", "hero enter palm"));
}

TEST_F(PhysicsTest, ResidentsOfAZoneStayInsideWhileTheyRest) {
  Ground();
  GameObject* zone = Zone("zone", {0, 1, 0}, {4, 2, 4});
  Ball("ball", {0.5f, 3, 0});
  Character("hero", {-0.5f, 0, 0});
  Frames(300);  // long enough for the ball and the idle character to fall asleep
  EXPECT_EQ(Count("zone enter ball"), 1);
  EXPECT_EQ(Count("zone enter hero"), 1);
  EXPECT_EQ(Count("zone leave ball") + Count("zone leave hero"), 0);
  // A zone that moves away (a static collider moved by the game) leaves both.
  zone->transform().SetPosition({20, 1, 0});
  Frames(2);
  EXPECT_EQ(Count("zone leave ball"), 1);
  EXPECT_EQ(Count("zone leave hero"), 1);
}

TEST_F(PhysicsTest, ZoneThatAppearsOnAnIdleCharacterIsEntered) {
  Ground();
  Character("hero", {0, 0, 0});
  Frames(200);  // the idle character's capsule goes to rest
  GameObject* nugget = Zone("nugget", {5, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  Frames(1);
  nugget->transform().SetPosition({0, 0.5f, 0});  // tweened onto the character
  Frames(1);
  EXPECT_THAT(Triggers(), UnorderedElementsAre("nugget enter hero", "hero enter nugget"));
}

// A trigger that is made where an idle character already stands (a nugget put down under
// it, a sphere or a box, on its own or under a parent) is entered on the next step.
TEST_F(PhysicsTest, ZoneMadeOnAnIdleCharacterIsEnteredOnTheNextStep) {
  struct Case {
    const char* what;
    bool sphere;
    bool parented;
  };
  for (const Case c : {Case{"box", false, false}, Case{"sphere", true, false},
                       Case{"sphere under a parent", true, true}}) {
    SCOPED_TRACE(c.what);
    log.clear();
    Scene fresh;
    GameObject* ground = fresh.CreateObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    GameObject* hero = fresh.CreateObject("hero");
    hero->AddComponent<EventLog>()->log = &log;
    hero->AddComponent<CharacterMover>()->center = {0, 1, 0};
    for (int i = 0; i < 200; ++i) fresh.Step(kDt);  // the idle character goes to rest
    GameObject* parent = c.parented ? fresh.CreateObject("pile") : nullptr;
    if (parent) parent->transform().SetPosition({0.2f, 0, 0});
    GameObject* nugget = fresh.CreateObject("nugget");
    if (parent) nugget->transform().SetParent(&parent->transform(), false);
    nugget->transform().SetLocalPosition({0, 0.3f, 0});
    nugget->AddComponent<EventLog>()->log = &log;
    if (c.sphere) {
      auto* ball = nugget->AddComponent<SphereCollider>();
      ball->radius = 0.3f;
      ball->isTrigger = true;
    } else {
      auto* box = nugget->AddComponent<BoxCollider>();
      box->size = {0.5f, 0.5f, 0.5f};
      box->isTrigger = true;
    }
    fresh.Step(kDt);
    std::vector<std::string> triggers;
    for (const std::string& line : log)
      if (line.find(" enter ") != std::string::npos) triggers.push_back(line);
    EXPECT_THAT(triggers, UnorderedElementsAre("nugget enter hero", "hero enter nugget"));
  }
}

TEST_F(PhysicsTest, StaticCollidersDoNotReportEachOther) {
  Ground();
  Zone("zone", {0, 0, 0});  // half in the ground
  Frames(5);
  EXPECT_THAT(log, IsEmpty());
}

// --- Colliders that go away while inside ----------------------------------------------------

enum class Gone { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };

struct GoneCase {
  Gone how;
  bool zoneGoes;            // the zone goes instead of the character
  bool goneSideHearsLeave;  // the side that goes is still live to hear its own leave
};

class LeaveWhenGoneTest : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(LeaveWhenGoneTest, SendsOneLeaveAndNothingMore) {
  const GoneCase c = GetParam();
  Ground();
  CharacterMover* hero = Character("hero", {0, 0, 0});
  GameObject* zone = Zone("zone", {0, 1, 0});
  Frames(3);
  ASSERT_THAT(Triggers(), UnorderedElementsAre("zone enter hero", "hero enter zone"));
  log.clear();

  GameObject* goer = c.zoneGoes ? zone : &hero->gameObject();
  Collider* collider =
      c.zoneGoes ? static_cast<Collider*>(zone->GetComponent<BoxCollider>()) : hero;
  switch (c.how) {
    case Gone::DisableCollider:
      collider->SetEnabled(false);
      break;
    case Gone::DeactivateObject:
      goer->SetActive(false);
      break;
    case Gone::DestroyObject:
      scene.Destroy(goer);
      break;
    case Gone::DestroyCollider:
      scene.Destroy(collider);
      break;
  }
  // Switching off never calls handlers from inside the switch; the leave comes with the
  // next frame (its physics phase, or its end for a destruction).
  EXPECT_THAT(Triggers(), IsEmpty());
  Frames(1);
  const std::string stayer = c.zoneGoes ? "hero" : "zone";
  const std::string leaver = c.zoneGoes ? "zone" : "hero";
  for (int more : {0, 5}) {
    Frames(more);
    EXPECT_EQ(Count(stayer + " leave " + leaver), 1);
    EXPECT_EQ(Count(leaver + " leave " + stayer), c.goneSideHearsLeave ? 1 : 0);
    EXPECT_EQ(Triggers().size(), c.goneSideHearsLeave ? 2u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveWhenGoneTest,
                         ::testing::Values(GoneCase{Gone::DisableCollider, false, true},
                                           GoneCase{Gone::DeactivateObject, false, false},
                                           GoneCase{Gone::DestroyObject, false, false},
                                           GoneCase{Gone::DestroyCollider, false, true},
                                           GoneCase{Gone::DisableCollider, true, true},
                                           GoneCase{Gone::DestroyObject, true, false}));

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
  Ground();
  CharacterMover* hero = Character("hero", {0, 0, 0});
  Zone("zone", {0, 1, 0});
  Frames(3);
  hero->SetEnabled(false);
  Frames(3);
  hero->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(Count("zone enter hero"), 2);
  EXPECT_EQ(Count("zone leave hero"), 1);
}

TEST_F(PhysicsTest, InactiveObjectsTakeNoPart) {
  GameObject* ground = Ground();
  ground->SetActive(false);
  GameObject* ball = Ball("ball", {3, 1, 0});
  GameObject* sleeper = &Character("sleeper", {0, 0, 0})->gameObject();
  sleeper->SetActive(false);
  Zone("zone", {0, 0, 0}, {1, 1, 1});
  Frames(60);
  EXPECT_LT(ball->transform().position().y, -1.0f);  // no ground to stop it
  EXPECT_EQ(Count("zone enter sleeper"), 0);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 100, PhysicsWorld::kAllLayers, false));
}

// --- Handlers that change the world ---------------------------------------------------------

/// Does something to the world when its object enters a trigger.
class OnEnter : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OnEnter";
  std::string_view TypeName() const override { return kTypeName; }
  std::function<void(Collider&)> action;
  void OnTriggerEnter(Collider& other) override {
    if (action) action(other);
  }
};

TEST_F(PhysicsTest, HandlerDestroyingTheOtherObjectGetsOneLeave) {
  Ground();
  Character("hero", {0, 0, 0});
  GameObject* zone = Zone("zone", {0, 1, 0});
  zone->AddComponent<OnEnter>()->action = [&](Collider& other) {
    // The hero is replaced by a probe where it stood (as a coconut by its two halves).
    scene.Destroy(&other.gameObject());
    Zone("probe", other.transform().position() + glm::vec3(0, 1, 0), {0.5f, 0.5f, 0.5f});
  };
  // Long frames: the steps after the handler must not see the doomed hero any more.
  Frames(3, 4 * kDt);
  // The hero (older) heard its enter first; the zone then destroyed it, so only the zone
  // hears the leave, and the probe never meets it.
  EXPECT_THAT(Triggers(), ElementsAre("hero enter zone", "zone enter hero", "zone leave hero"));
  EXPECT_EQ(scene.Find("hero"), nullptr);
}

TEST_F(PhysicsTest, HandlerSwitchingCollidersOffAndOnStaysConsistent) {
  Ground();
  CharacterMover* hero = Character("hero", {0, 0, 0});
  GameObject* zone = Zone("zone", {0, 1, 0});
  GameObject* other = Zone("other", {0, 1, 0});
  int entered = 0;
  zone->AddComponent<OnEnter>()->action = [&](Collider& who) {
    if (&who != hero || entered++ > 0) return;
    // The character's colliders go off for a moment (a teleport) and the other zone too.
    hero->SetEnabled(false);
    other->GetComponent<BoxCollider>()->SetEnabled(false);
  };
  Frames(3);
  // Every enter is matched by exactly one leave on each side.
  for (const char* a : {"zone", "other"}) {
    EXPECT_EQ(Count(std::string(a) + " enter hero"), Count(std::string(a) + " leave hero")) << a;
    EXPECT_EQ(Count(std::string("hero enter ") + a), Count(std::string("hero leave ") + a)) << a;
  }
  EXPECT_EQ(Count("zone enter hero"), 1);
  log.clear();
  hero->SetEnabled(true);
  other->GetComponent<BoxCollider>()->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(Count("other enter hero"), 1);
  EXPECT_EQ(Count("zone enter hero"), 1);
}

TEST_F(PhysicsTest, HandlerCreatingCollidersSeesThemInTheNextStep) {
  Ground();
  Character("hero", {0, 0, 0});
  GameObject* zone = Zone("zone", {0, 1, 0});
  int spawned = 0;
  zone->AddComponent<OnEnter>()->action = [&](Collider&) {
    if (spawned++ < 3) Zone("spawn" + std::to_string(spawned), {0, 1, 0});
  };
  Frames(4);
  EXPECT_EQ(Count("spawn1 enter hero"), 1);
  EXPECT_EQ(Count("spawn2 enter hero"), 0);  // spawns only react to the hero, not to zones
  EXPECT_EQ(Count("zone enter hero"), 1);
}

// --- Bodies that move with their parent -----------------------------------------------------

TEST_F(PhysicsTest, KinematicBodyOnAMovingParentFollowsItAndItsEventsToo) {
  GameObject* cart = Object("cart", {-5, 0, 0}, false);
  GameObject* load = Object("load", {0, 0, 0});
  load->transform().SetParent(&cart->transform(), false);
  load->transform().SetLocalPosition({0, 1, 0});
  load->AddComponent<SphereCollider>()->radius = 0.3f;
  load->AddComponent<Rigidbody>()->isKinematic = true;
  Zone("zone", {0, 1, 0});
  std::vector<int> enters, leaves;
  for (int i = 0; i < 200; ++i) {
    cart->transform().SetPosition({-5 + 0.05f * i, 0, 0});
    const size_t n = log.size();
    Frames(1);
    for (size_t k = n; k < log.size(); ++k) {
      if (log[k] == "zone enter load") enters.push_back(i);
      if (log[k] == "zone leave load") leaves.push_back(i);
    }
  }
  ASSERT_EQ(enters.size(), 1u);
  ASSERT_EQ(leaves.size(), 1u);
  // The load (radius 0.3) touches the zone (half width 1) 1.3 units either side of it.
  EXPECT_NEAR(-5 + 0.05f * enters[0], -1.3f, 0.1f);
  EXPECT_NEAR(-5 + 0.05f * leaves[0], 1.3f, 0.1f);
  auto hit = world.Raycast({cart->transform().position().x, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), load);
  EXPECT_EQ(load->GetComponent<SphereCollider>()->attachedRigidbody(),
            load->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverReportEachOther) {
  GameObject* body = Object("body", {0, 1, 0});
  body->AddComponent<BoxCollider>();
  auto* sensor = body->AddComponent<SphereCollider>();
  sensor->isTrigger = true;
  body->AddComponent<Rigidbody>()->useGravity = false;
  GameObject* child = Object("child", {0, 0, 0});
  child->transform().SetParent(&body->transform(), false);
  auto* childZone = child->AddComponent<BoxCollider>();
  childZone->isTrigger = true;
  Frames(10);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(childZone->attachedRigidbody(), body->GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// --- Plain shape tests against contact manifolds ---------------------------------------------

// The frames in which `mover` (sliding along x across a trigger) enters and leaves it.
struct Crossing {
  std::vector<int> enters, leaves;
  bool operator==(const Crossing&) const = default;
};

enum class Piece { Sphere, Capsule, Box };

Crossing Cross(bool lean, Piece piece, bool sphereVolume, float yaw) {
  std::vector<std::string> log;
  Scene scene;
  PhysicsWorld& world = scene.Service<PhysicsWorld>();
  world.SetLeanNarrowPhase(lean);
  GameObject* volume = scene.CreateObject("volume");
  volume->transform().SetPosition({0, 1, 0.3f});
  volume->transform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
  if (sphereVolume) {
    auto* s = volume->AddComponent<SphereCollider>();
    s->radius = 1.5f;
    s->isTrigger = true;
  } else {
    auto* b = volume->AddComponent<BoxCollider>();
    b->size = {3, 2, 1.5f};
    b->isTrigger = true;
  }
  volume->AddComponent<EventLog>()->log = &log;
  GameObject* thing = scene.CreateObject("thing");
  thing->transform().SetPosition({-5, 1, 0});
  thing->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
  switch (piece) {
    case Piece::Sphere:
      thing->AddComponent<SphereCollider>()->radius = 0.4f;
      break;
    case Piece::Capsule: {
      auto* c = thing->AddComponent<CapsuleCollider>();
      c->radius = 0.3f;
      c->height = 1.6f;
      break;
    }
    case Piece::Box:
      thing->AddComponent<BoxCollider>()->size = {0.6f, 0.8f, 0.5f};
      break;
  }
  thing->AddComponent<Rigidbody>()->isKinematic = true;
  Crossing crossing;
  for (int i = 0; i < 200; ++i) {
    thing->transform().SetPosition({-5 + 0.05f * float(i), 1, 0});
    const size_t n = log.size();
    scene.Step(1.0f / 60.0f);
    for (size_t k = n; k < log.size(); ++k) {
      if (log[k] == "volume enter thing") crossing.enters.push_back(i);
      if (log[k] == "volume leave thing") crossing.leaves.push_back(i);
    }
  }
  return crossing;
}

TEST(LeanNarrowPhaseTest, ShapeTestsFindTheOverlapsContactsFind) {
  for (Piece piece : {Piece::Sphere, Piece::Capsule, Piece::Box}) {
    for (bool sphereVolume : {false, true}) {
      for (float yaw : {0.0f, 35.0f}) {
        SCOPED_TRACE(::testing::Message()
                     << "piece " << int(piece) << (sphereVolume ? " sphere" : " box")
                     << " volume, yaw " << yaw);
        const Crossing contacts = Cross(false, piece, sphereVolume, yaw);
        const Crossing shapes = Cross(true, piece, sphereVolume, yaw);
        ASSERT_EQ(contacts.enters.size(), 1u);
        ASSERT_EQ(contacts.leaves.size(), 1u);
        ASSERT_EQ(shapes.enters.size(), 1u);
        ASSERT_EQ(shapes.leaves.size(), 1u);
        // Contact points carry a small margin of their own: a frame apart at most.
        EXPECT_LE(std::abs(shapes.enters[0] - contacts.enters[0]), 1);
        EXPECT_LE(std::abs(shapes.leaves[0] - contacts.leaves[0]), 1);
      }
    }
  }
}

// A coconut carried by a character rides through zones and past resting balls without a word
// or a push; put down, it takes part again.
TEST_F(PhysicsTest, CarriedThingsTakePartInNothingUntilPutDown) {
  Ground();
  CharacterMover* carrier = Character("carrier", {-6, 0, 0});
  GameObject* load = Object("load", {0, 0, 0});
  load->transform().SetParent(&carrier->transform(), false);
  load->transform().SetLocalPosition({0, 0.3f, 0.9f});  // beside the capsule, not in it
  load->AddComponent<SphereCollider>()->radius = 0.3f;
  load->AddComponent<Rigidbody>()->isKinematic = true;
  Zone("zone", {0, 1, 0});
  GameObject* ball = Ball("ball", {3, 0.25f, 0.9f});  // in the load's way, clear of the capsule
  Frames(30);
  const glm::vec3 ballAt = ball->transform().position();
  for (int i = 0; i < 200; ++i) {
    carrier->transform().SetPosition({-6 + 0.06f * float(i), 0, 0});
    Frames(1);
  }
  for (const std::string& line : log) EXPECT_EQ(line.find("load"), std::string::npos) << line;
  EXPECT_LT(glm::distance(ball->transform().position(), ballAt), 0.01f) << "the ball was pushed";
  // Not even a ray finds it (down through the load, past the carrier's capsule).
  const glm::vec3 loadAt = load->transform().position();
  auto hit = scene.Service<PhysicsWorld>().Raycast(loadAt + glm::vec3(0, 2, 0), {0, -1, 0}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "ground");
  // Put down inside the zone: it is there.
  log.clear();
  load->transform().SetParent(nullptr, true);
  load->transform().SetPosition({0, 1, 0.5f});
  Frames(2);
  EXPECT_EQ(Count("zone enter load"), 1);
}

}  // namespace
}  // namespace engine::test
