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
