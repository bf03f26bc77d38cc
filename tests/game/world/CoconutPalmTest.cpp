#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/world/CoconutController.h"
#include "game/world/CoconutPalmController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using testing::SceneText;

class CoconutPalmTest : public ::testing::Test {
 protected:
  CoconutPalmController& palm() { return world.Get<CoconutPalmController>("Palm"); }
  std::vector<engine::GameObject*> Waiting() {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* c : world.Find("Palm").transform().children())
      if (c->gameObject().GetComponent<CoconutController>() && !c->gameObject().isDestroyed())
        out.push_back(&c->gameObject());
    return out;
  }
  testing::GameWorld world;
};

// Growth: the first coconut 1.5 to 3.5 s after the palm's first frame, then one every 4 s
// until 15 wait, with the full marker shown exactly while 15 or more wait.
TEST_F(CoconutPalmTest, GrowsOnItsScheduleUntilFifteenWait) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    world.Restart(seed);
    world.dt = 0.05f;
    // No floor: the coconuts fall away untouched, so none cracks and the count is the growth.
    world.stats();  // counting from the start
    world.Load(SceneText::Scene(
        {SceneText::Managers(), SceneText::Instance("CoconutPalm", "Palm", {0, 50, 0})}));
    engine::GameObject& marker = world.Find("Palm/MaxText");
    std::vector<double> grownAt;
    int last = 0;
    world.Step();
    const double firstFrame = world.scene().time().time;
    while (world.scene().time().time < 75) {
      world.Step();
      if (palm().GetNumberOfCoconuts() != last) {
        last = palm().GetNumberOfCoconuts();
        grownAt.push_back(world.scene().time().time);
        // The newest one: grown at one of the crown's three points, sized 0.9 to 1.2 times
        // the template, and falling.
        engine::GameObject* newest = Waiting().back();
        bool atGrowPoint = false;
        for (const char* point : {"Palm/Coconut-1", "Palm/Coconut-2", "Palm/Coconut-3"})
          atGrowPoint |= glm::distance(newest->transform().position(),
                                       world.Find(point).transform().position()) < 0.2f;
        EXPECT_TRUE(atGrowPoint);
        const float size = newest->transform().localScale().x / 0.2f;
        EXPECT_TRUE(size >= 0.9f - 1e-5f && size <= 1.2f + 1e-5f) << size;
        auto* body = newest->GetComponent<engine::Rigidbody>();
        EXPECT_TRUE(body->useGravity && !body->isKinematic);
      }
      ASSERT_EQ(marker.activeSelf(), palm().GetNumberOfCoconuts() >= 15)
          << "at " << world.scene().time().time;
    }
    ASSERT_EQ(grownAt.size(), 15u);
    EXPECT_GE(grownAt[0] - firstFrame, 1.5 - 1e-6);
    EXPECT_LE(grownAt[0] - firstFrame, 3.5 + 0.05);
    for (size_t i = 1; i < grownAt.size(); ++i)
      EXPECT_NEAR(grownAt[i] - grownAt[i - 1], 4.0, 0.051) << "coconut " << i;
    EXPECT_EQ(world.stats().coconutsGrown, 15);
  }
}

// Each contact of an unopened coconut rolls once; below 0.25 it cracks into two halves in the
// palm's list. The palm's own colliders and opened coconuts never crack anything.
TEST_F(CoconutPalmTest, CrackingRollsOncePerContactAndNeverOnThePalmOrAHalf) {
  world.Load(SceneText::Scene(
      {SceneText::Managers(), SceneText::Instance("CoconutPalm", "Palm", {0, 50, 0}),
       R"({"name": "Rock", "tag": "Ground", "position": [100, 0, 100], "components": [{"type": "BoxCollider"}]})"}));
  world.Step();
  // No frame is stepped from here on, so only the contacts below happen (coconuts grown at the
  // same point would otherwise touch each other).
  auto& rock = world.Get<engine::BoxCollider>("Rock");
  auto& trunk =
      world.Get<engine::BoxCollider>("Palm");  // the palm's own trigger, tagged CoconutPalm
  int cracks = 0, contacts = 0;
  while (cracks < 6) {
    ASSERT_LT(contacts, 200);
    if (palm().GetNumberOfCoconuts() < 14) palm().GiveCoconut();
    engine::GameObject* whole = nullptr;
    for (engine::GameObject* c : Waiting())
      if (!c->GetComponent<CoconutController>()->HasBeenOpened) whole = c;
    ASSERT_NE(whole, nullptr) << "contacts " << contacts << " cracks " << cracks << " waiting "
                              << Waiting().size() << " count " << palm().GetNumberOfCoconuts();
    auto* coconut = whole->GetComponent<CoconutController>();

    // The palm never cracks a coconut, and uses no roll for it.
    const engine::Random untouched = world.scene().random();
    coconut->OnContactBegin(trunk);
    EXPECT_FALSE(coconut->HasBeenOpened);
    EXPECT_EQ(world.scene().random().NextU32(), engine::Random(untouched).NextU32());
    world.scene().random() = untouched;

    engine::Random probe = world.scene().random();
    const bool shouldCrack = probe.Value() < 0.25f;
    const int count = palm().GetNumberOfCoconuts();
    const glm::vec3 at = whole->transform().position();
    const std::vector<engine::GameObject*> before = Waiting();
    coconut->OnContactBegin(rock);
    ++contacts;
    EXPECT_EQ(coconut->HasBeenOpened, shouldCrack);
    if (!shouldCrack) {
      EXPECT_EQ(palm().GetNumberOfCoconuts(), count);
      continue;
    }
    ++cracks;
    EXPECT_EQ(palm().GetNumberOfCoconuts(), count + 1) << "one whole coconut became two halves";
    EXPECT_TRUE(whole->isDestroyed());
    std::vector<engine::GameObject*> halves;
    for (engine::GameObject* c : Waiting())
      if (std::find(before.begin(), before.end(), c) == before.end()) halves.push_back(c);
    ASSERT_EQ(halves.size(), 2u);
    for (engine::GameObject* h : halves) {
      EXPECT_EQ(h->name(), "CoconutHalf");
      EXPECT_NEAR(glm::distance(h->transform().position(), at), 0, 1e-4f);
    }
    EXPECT_NEAR(halves[0]->transform().eulerAngles().y, 0, 1e-3f);
    EXPECT_NEAR(std::abs(halves[1]->transform().eulerAngles().y), 180, 1e-3f);
    for (engine::GameObject* h : halves) {
      auto* half = h->GetComponent<CoconutController>();
      EXPECT_TRUE(half->HasBeenOpened);
      engine::Random unchanged = world.scene().random();
      half->OnContactBegin(rock);  // a half never cracks again: no roll, nothing changes
      EXPECT_EQ(world.scene().random().NextU32(), engine::Random(unchanged).NextU32());
      world.scene().random() = unchanged;
    }
  }
  EXPECT_GT(contacts, cracks) << "every contact cracked: the roll is not used";
}

TEST_F(CoconutPalmTest, ACoconutAlreadyHandedOutIsLeftAloneByBreakCoconut) {
  world.Load(SceneText::Scene({SceneText::Managers(), SceneText::Ground(),
                               SceneText::Instance("CoconutPalm", "Palm", {0, 0, 0}),
                               SceneText::Player("Player", {0, 0, 1})}));
  world.Step();
  palm().GiveCoconut();
  ASSERT_TRUE(
      world.RunUntil([&] { return palm().GetNumberOfCoconuts() == 0; }, 0.2));  // the next tick
  auto& player = world.Get<PlayerController>("Player");
  ASSERT_EQ(player.coconutStack().size(), 1u);
  engine::GameObject& taken = player.coconutStack()[0]->gameObject();
  palm().BreakCoconut(&taken);
  world.Step();
  EXPECT_FALSE(taken.isDestroyed());
  EXPECT_EQ(palm().GetNumberOfCoconuts(), 0);
}

// Hand-out: characters take turns tick by tick, every 0.12 s, whether or not the one whose turn
// it is can take a coconut.
TEST_F(CoconutPalmTest, CharactersInsideTakeTurnsEveryTick) {
  world.preferences().SetInt("helper_capacity_level", 10);  // the helper carries 15
  world.dt = 0.01f;
  // No floor: nothing cracks, so the turns alone decide who gets what. The player stands
  // still without gravity; helpers have none.
  world.Load(SceneText::Scene({SceneText::Managers(),
                               SceneText::Instance("CoconutPalm", "Palm", {0, 0, 0}),
                               SceneText::Player("Player", {1, 0, 0}),
                               SceneText::Instance("Helper", "Helper", {-1, 0, 0})}));
  auto& player = world.Get<PlayerController>("Player");
  auto& helper = world.Get<PlayerController>("Helper");
  player.DisableMovements();
  world.Step();
  for (int i = 0; i < 14; ++i) palm().GiveCoconut();
  struct Take {
    char who;
    double at;
  };
  std::vector<Take> takes;
  size_t p = 0, h = 0;
  while (world.scene().time().time < 3.0) {
    world.Step();
    if (player.coconutStack().size() != p) takes.push_back({'P', world.scene().time().time});
    if (helper.coconutStack().size() != h) takes.push_back({'H', world.scene().time().time});
    p = player.coconutStack().size();
    h = helper.coconutStack().size();
    if (palm().GetNumberOfCoconuts() < 3) palm().GiveCoconut();
  }
  ASSERT_EQ(player.coconutStack().size(), 6u);
  ASSERT_GE(takes.size(), 16u);
  // While both have room they alternate, one take per 0.12 s tick.
  for (size_t i = 1; i < 12; ++i) {
    EXPECT_NE(takes[i].who, takes[i - 1].who) << "take " << i;
    EXPECT_NEAR(takes[i].at - takes[i - 1].at, 0.12, 0.011) << "take " << i;
  }
  // Then the full player still has its turns: the helper gets one every 0.24 s.
  for (size_t i = 13; i < takes.size(); ++i) {
    EXPECT_EQ(takes[i].who, 'H');
    EXPECT_NEAR(takes[i].at - takes[i - 1].at, 0.24, 0.011) << "take " << i;
  }
}

TEST_F(CoconutPalmTest, AnEmptyPalmServesACharacterInsideAsSoonAsOneGrowsEvenWhileItFalls) {
  world.dt = 0.01f;
  world.stats();  // counting from the start
  world.Load(SceneText::Scene({SceneText::Managers(), SceneText::Ground(),
                               SceneText::Instance("CoconutPalm", "Palm", {0, 0, 0}),
                               SceneText::Player("Player", {1, 0, 0})}));
  auto& player = world.Get<PlayerController>("Player");
  ASSERT_TRUE(world.RunUntil([&] { return world.stats().coconutsGrown > 0; }, 4));
  const double grown = world.scene().time().time;
  ASSERT_TRUE(world.RunUntil([&] { return !player.coconutStack().empty(); }, 0.2));
  EXPECT_LE(world.scene().time().time - grown, 0.12 + 1e-6);
  // Taken while still high in the crown's fall: physics off, no gravity.
  engine::Transform* coconut = player.coconutStack()[0].get();
  auto* body = coconut->gameObject().GetComponent<engine::Rigidbody>();
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(palm().GetNumberOfCoconuts(), 0);
}

TEST_F(CoconutPalmTest, LeavingStopsTheHandOutAndComingBackRestartsItAtOnce) {
  world.Load(SceneText::Scene({SceneText::Managers(), SceneText::Ground(),
                               SceneText::Instance("CoconutPalm", "Palm", {0, 0, 0}),
                               SceneText::Player("Player", {1, 0, 0})}));
  world.Step();
  EXPECT_TRUE(palm().IsInvoking("GrabCoconut"));
  engine::GameObject& player = world.Find("Player");
  player.transform().SetPosition({20, 0, 0});
  world.Step();
  EXPECT_FALSE(palm().IsInvoking("GrabCoconut"));
  for (int i = 0; i < 3; ++i) palm().GiveCoconut();
  world.Step(90);  // they land (and may crack) meanwhile; nobody takes them
  const int waiting = palm().GetNumberOfCoconuts();
  EXPECT_GE(waiting, 3);
  player.transform().SetPosition({1, 0, 0});
  world.Step();  // entered in this frame's physics; the first tick runs in the same frame
  EXPECT_EQ(palm().GetNumberOfCoconuts(), waiting - 1);
}

}  // namespace
}  // namespace island
