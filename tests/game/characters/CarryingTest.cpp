/*
 * Checks how characters pick up, stack and hand over coconuts, and how the player sets off the
 * upgrade zones. A small scene is assembled as text with managers, ground, a player and a helper,
 * then driven frame by frame. Coconuts enter through a grab and leave through a release; the
 * checks read the resulting stack, the animator, the full marker, the haptic pulses and the bar.
 * Several results appear only after a frame or a completed flight, so the stepping between a call
 * and its check matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/characters/PlayerController.h"
#include "game/characters/StackBarController.h"
#include "game/core/GameManager.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/world/CoconutController.h"
#include "game/world/CoconutPalmController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using engine::GameObject;
using engine::Transform;
using testing::SceneText;

// Every test gets its own fixture and so its own world, but nothing is in the scene until the test
// calls Load; the accessors below look objects up by name and need that call first.
class CarryingTest : public ::testing::Test {
 protected:
  // Builds the scene text and runs one frame, so a test starts with a world that has already been
  // updated once. Anything that must hold from the first frame, such as the frame time, has to be
  // set before the call.
  void Load(std::initializer_list<std::string> extra = {}) {
    // The stock managers text has no link from the GameManager to a player, so that entry is
    // swapped for one naming "Player". The 23 is the exact length of the searched text; if the
    // stock entry is spelled differently, the search fails and replace throws std::out_of_range.
    std::string managers = SceneText::Managers();
    managers.replace(managers.find(R"({"type": "GameManager"})"), 23,
                     R"({"type": "GameManager", "playerController": "Player"})");
    std::vector<std::string> objects{managers, SceneText::Ground(),
                                     SceneText::Player("Player", {0, 0, 0}),
                                     SceneText::Instance("Helper", "Helper", {-20, 0, -20})};
    objects.insert(objects.end(), extra.begin(), extra.end());
    std::string text = "{\"objects\": [";
    // The comma goes before each entry but the first. An extra entry may itself hold several
    // objects already joined by commas, as kZones does with its two.
    for (size_t i = 0; i < objects.size(); ++i) text += (i ? ",\n" : "") + objects[i];
    world.Load(text + "]}");
    world.Step();
  }
  PlayerController& player() { return world.Get<PlayerController>("Player"); }
  PlayerController& helper() { return world.Get<PlayerController>("Helper"); }
  bool Holding(const char* who) { return world.Get<engine::Animator>(who).GetBool("holding"); }
  bool MarkerShown() { return world.Find("Player/MaxText").activeSelf(); }
  GameObject* NewCoconut(glm::vec3 at) { return world.RestingCoconut(at); }
  // The zone tests look at the panels right after this call with no step between, so they depend
  // on the placement having reported zone entries and exits by the time it returns.
  void Move(GameObject& who, glm::vec3 to) { world.Place(who, to); }

  testing::GameWorld world;
};

// At capacity 6 the player under a rich palm takes one coconut per tick: the sixth 0.6 s after
// the first, with the full marker, and refuses every later offer.
TEST_F(CarryingTest, APlayerFillsUpUnderAPalmOneTickAtATimeAndThenRefuses) {
  world.dt = 0.01f;
  Load({SceneText::Instance("CoconutPalm", "Palm", {0, 0, 15})});
  auto& palm = world.Get<CoconutPalmController>("Palm");
  // No floor to land on; the player stands still without gravity.
  world.scene().Destroy(&world.Find("Ground"));
  player().DisableMovements();
  // Ten is four more than the capacity of 6, so the palm still has coconuts to offer once the
  // player is full.
  for (int i = 0; i < 10; ++i) palm.GiveCoconut();
  world.Step();
  ASSERT_EQ(player().capacity(), 6);
  Move(world.Find("Player"), {1, 0, 15});
  std::vector<double> at;
  size_t n = 0;
  // The loop runs on to 4 s instead of stopping at the sixth coconut, so a seventh accepted later
  // would add an entry and fail the count below.
  while (world.scene().time().time < 4) {
    world.Step();
    // A time is noted once per frame in which the count changed. Two coconuts taken in one frame
    // would leave a single entry, so six entries for six coconuts also prove that they came one by
    // one.
    if (player().coconutStack().size() != n) {
      n = player().coconutStack().size();
      at.push_back(world.scene().time().time);
      EXPECT_EQ(MarkerShown(), n == 6) << n << " carried";
    }
  }
  ASSERT_EQ(at.size(), 6u);
  // Six coconuts have five gaps between them, so 0.6 s means 0.12 s each. The tolerance is just
  // over one 0.01 s frame, since a pickup is only noticed at the end of a frame.
  EXPECT_NEAR(at[5] - at[0], 0.6, 0.011);
  EXPECT_TRUE(MarkerShown());
  // The refused coconuts stay with the palm (whose count only grows now: growth and cracks).
  const int waiting = palm.GetNumberOfCoconuts();
  // 10 given less 6 taken leaves 4; growth can only raise that.
  EXPECT_GE(waiting, 4);
  world.Run(1);
  EXPECT_GE(palm.GetNumberOfCoconuts(), waiting);
  EXPECT_EQ(player().coconutStack().size(), 6u);
}

// One row of the parameterised test: the object's name in the scene, and whether its grabs and
// releases are expected to give haptic pulses.
struct Character {
  const char* name;
  bool pulses;
};

class CarryingByCharacterTest : public CarryingTest,
                                public ::testing::WithParamInterface<Character> {};

TEST_P(CarryingByCharacterTest, HoldingFollowsTheStackAndOnlyThePlayerFeelsEachCoconut) {
  Load();
  auto& who = world.Get<PlayerController>(GetParam().name);
  const glm::vec3 at = who.transform().position();
  // Pulses are compared with this reading, so any given while loading do not count.
  const int64_t start = world.haptics().pulses();
  EXPECT_FALSE(Holding(GetParam().name));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(who.GrabCoconut(NewCoconut(at + glm::vec3(0, 3, 0))));
    world.Step();
    EXPECT_TRUE(Holding(GetParam().name));
    EXPECT_EQ(world.haptics().pulses() - start, GetParam().pulses ? i : 0);
  }
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(who.ReleaseCoconut(), nullptr);
    world.Step();
    // After the first and second release coconuts remain and the pose holds; the third empties the
    // stack and ends it.
    EXPECT_EQ(Holding(GetParam().name), i < 3);
    // The three grabs have already pulsed, so the releases bring the player's total to 4, 5 and 6.
    EXPECT_EQ(world.haptics().pulses() - start, GetParam().pulses ? 3 + i : 0);
  }
  EXPECT_EQ(who.ReleaseCoconut(), nullptr) << "an empty stack hands out nothing";
  EXPECT_FALSE(who.GrabCoconut(nullptr));
  // Neither the release from an empty stack nor the grab of nothing may pulse, so the total stays
  // at 6.
  EXPECT_EQ(world.haptics().pulses() - start, GetParam().pulses ? 6 : 0);
}

// The last argument names each case after its character, so a failure reads "Player" or "Helper"
// instead of an index. GoogleTest needs these names to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Characters, CarryingByCharacterTest,
                         ::testing::Values(Character{"Player", true}, Character{"Helper", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slot k: 30% of the 1.8 model height, half a unit in front, 0.3 units per coconut; the
// landed coconuts ride along as the character runs and turns.
TEST_F(CarryingTest, TheStackIsAColumnInFrontOfTheCharacterThatMovesWithIt) {
  Load();
  GameObject& p = world.Find("Player");
  std::vector<Transform*> stack;
  for (int i = 0; i < 4; ++i) {
    GameObject* c = NewCoconut({3, 2, 3});
    ASSERT_TRUE(player().GrabCoconut(c));
    stack.push_back(&c->transform());
  }
  // A flight takes 0.25 s, so after 0.3 s all four have landed.
  world.Run(0.3);
  auto expectColumn = [&](const char* when) {
    const Transform& t = p.transform();
    for (size_t k = 0; k < stack.size(); ++k) {
      // The slot is worked out from the character's current transform at each call, so the same
      // check serves after a turn. For the third coconut, k = 2, an upright character gives a
      // height of 0.54 + 0.6 = 1.14 above its position.
      const glm::vec3 slot = t.position() + glm::vec3(0, 0.3f * 1.8f, 0) + 0.5f * t.forward() +
                             0.3f * static_cast<float>(k) * t.up();
      EXPECT_NEAR(glm::distance(stack[k]->position(), slot), 0, 2e-3f)
          << when << ", coconut " << k + 1;
      EXPECT_EQ(stack[k]->parent(), &t) << when;
    }
  };
  expectColumn("landed");
  p.transform().SetEulerAngles({0, 90, 0});
  Move(p, {5, 0, -4});
  world.Step(5);
  expectColumn("after running and turning");
}

// The full marker stands over the stack's top, where the coconuts cannot hide it.
TEST_F(CarryingTest, TheFullMarkerStandsOverTheTopOfTheStack) {
  Load();
  for (int i = 0; i < player().capacity(); ++i)
    ASSERT_TRUE(player().GrabCoconut(NewCoconut(player().transform().position())));
  world.Run(0.3);
  ASSERT_TRUE(MarkerShown());
  float top = 0;
  for (const auto& c : player().coconutStack()) top = std::max(top, c->position().y);
  EXPECT_GT(world.Find("Player/MaxText").transform().position().y, top + 0.2f);
}

// The marker is brought up to date by grabs and releases, not by a change of capacity. Here it is
// shown at 6 of 6, stays at 6 of 7 after the upgrade, is rightly shown at 7 of 7, and goes when a
// release leaves 6 of 7.
TEST_F(CarryingTest, AfterACapacityUpgradeTheMarkerStaysUntilTheNextOffer) {
  Load();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(player().GrabCoconut(NewCoconut({0, 2, 2})));
  ASSERT_TRUE(MarkerShown());
  EXPECT_FALSE(player().GrabCoconut(NewCoconut({0, 2, 2}))) << "full";
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::PlayerCapacity);
  EXPECT_EQ(player().capacity(), 7);
  EXPECT_TRUE(MarkerShown()) << "not refreshed by the upgrade";
  EXPECT_FALSE(player().GrabCoconut(nullptr));
  EXPECT_TRUE(MarkerShown()) << "an offer of nothing refreshes nothing";
  EXPECT_TRUE(player().GrabCoconut(NewCoconut({0, 2, 2})));
  EXPECT_TRUE(MarkerShown()) << "full again at 7";
  ASSERT_NE(player().ReleaseCoconut(), nullptr);
  EXPECT_FALSE(MarkerShown());
}

// A coconut handed over while it still flies to the stack stays with the taker: the flight
// stops at the hand-over and never pulls it back.
TEST_F(CarryingTest, ACoconutHandedOverMidFlightEndsWithTheTaker) {
  Load();
  GameObject& taker = *world.scene().CreateObject("Taker");
  taker.transform().SetPosition({10, 0, 10});
  GameObject* first = NewCoconut({0, 3, 3});
  GameObject* second = NewCoconut({0, 3, 3});
  ASSERT_TRUE(player().GrabCoconut(first));
  ASSERT_TRUE(player().GrabCoconut(second));
  world.Step(6);  // 0.1 s of a 0.25 s flight
  Transform* handed = player().ReleaseCoconut();
  // The last coconut grabbed is the first handed out, so this is the second one, still in the air.
  ASSERT_EQ(handed, &second->transform());
  handed->SetParent(&taker.transform(), true);
  handed->SetLocalPosition({0, 1, 0});
  // Only 0.15 s of the flight was left, so a flight that had not been stopped would have moved the
  // coconut well within this time.
  world.Run(0.5);
  EXPECT_EQ(handed->parent(), &taker.transform());
  EXPECT_NEAR(glm::distance(handed->localPosition(), glm::vec3(0, 1, 0)), 0, 1e-5f)
      << "moved after the hand-over";
  EXPECT_EQ(first->transform().parent(), &player().transform())
      << "the coconut still carried lands as usual";
}

TEST_F(CarryingTest, ACoconutDestroyedInFlightLeavesTheStackUsable) {
  Load();
  GameObject* doomed = NewCoconut({0, 3, 3});
  ASSERT_TRUE(player().GrabCoconut(doomed));
  world.Step(3);
  world.scene().Destroy(doomed);
  world.Run(0.5);
  // The destroyed coconut must not come back as a dangling pointer: the release gives null, and
  // the next grab works as on an empty stack.
  EXPECT_EQ(player().ReleaseCoconut(), nullptr) << "nothing to hand over";
  GameObject* fresh = NewCoconut({0, 3, 3});
  ASSERT_TRUE(player().GrabCoconut(fresh));
  world.Run(0.3);
  EXPECT_EQ(fresh->transform().parent(), &player().transform());
  EXPECT_EQ(world.scene().routines().size(), 0u) << "no flight is left behind";
}

// --- Upgrade zones ----------------------------------------------------------------------------

constexpr const char* kZones = R"({"name": "ManagerZone", "tag": "Manager", "position": [0, 0, 10],
    "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 3]}]},
  {"name": "HRZone", "tag": "HR", "position": [2, 0, 10],
    "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 3]}]})";

TEST_F(CarryingTest, WalkingIntoTheManagerZoneStopsThePlayerAndOpensItsPanel) {
  Load({kZones});
  auto* ui = InGameUIController::Instance();
  GameManager& game = *GameManager::Instance();
  game.HandleTouchDown({540, 900});
  // The press alone sets the starting point; dragging 300 units away from it is what makes the
  // player move.
  game.HandleDrag({540, 1200});  // steer
  world.Step();
  ASSERT_TRUE(player().moving());
  Move(world.Find("Player"), {-1, 0, 10});
  EXPECT_TRUE(ui->managerShown());
  EXPECT_FALSE(ui->hrShown());
  EXPECT_FALSE(player().moving());
  game.HandleDrag({540, 1300});  // the same finger no longer steers
  world.Step();
  EXPECT_FALSE(player().moving());
  game.HandleTouchUp({540, 1300});
  game.HandleTouchDown({540, 900});  // a new press closes the panels and steers again
  EXPECT_FALSE(ui->managerShown());
  game.HandleDrag({540, 1200});
  EXPECT_TRUE(player().moving());
}

TEST_F(CarryingTest, OverlappingZonesOpenOnlyTheFirstAndEitherExitRearmsThem) {
  Load({kZones});
  auto* ui = InGameUIController::Instance();
  GameObject& p = world.Find("Player");
  Move(p, {-1, 0, 10});  // manager only
  ASSERT_TRUE(ui->managerShown());
  // Closed by hand while the player stays inside, so that a later opening can only come from a new
  // entry.
  ui->ShowManagerUI(false);
  Move(p, {1, 0, 10});  // now inside both
  EXPECT_FALSE(ui->hrShown()) << "entering the second zone while inside the first opens nothing";
  Move(p, {3, 0, 10});  // left the manager zone, still inside HR
  EXPECT_FALSE(ui->hrShown());
  Move(p, {1, 0, 10});  // back into the manager zone: rearmed by the exit
  EXPECT_TRUE(ui->managerShown());
}

TEST_F(CarryingTest, HelpersIgnoreTheZones) {
  Load({kZones});
  // This spot lies inside the manager zone, where the player's arrival would open the panel; only
  // the character differs.
  Move(world.Find("Helper"), {0, 0, 10});
  world.Step(3);
  EXPECT_FALSE(InGameUIController::Instance()->managerShown());
}

// The bar over the player's stack: hidden while the stack is empty, otherwise filled by the
// share of the capacity in use and labelled with the count, following grabs, releases and a
// capacity upgrade.
TEST_F(CarryingTest, TheStackBarShowsTheShareOfTheCapacityInUse) {
  Load();
  GameObject& p = world.Find("Player");
  engine::Scene& scene = world.scene();
  // The controller sits on the canvas and hides the bar below it, so its own object stays active
  // while the bar is hidden.
  GameObject* canvas = scene.CreateObject("StackBar", &p.transform());
  GameObject* bar = scene.CreateObject("Bar", &canvas->transform());
  GameObject* fillObject = scene.CreateObject("Fill", &bar->transform());
  GameObject* countObject = scene.CreateObject("Count", &bar->transform());
  auto* fill = fillObject->AddComponent<engine::Image>();
  auto* count = countObject->AddComponent<engine::Label>();
  auto* stackBar = canvas->AddComponent<StackBarController>();
  stackBar->bar = bar;
  stackBar->fill = fill;
  stackBar->countText = count;
  world.Step();
  EXPECT_FALSE(bar->activeSelf()) << "nothing carried, nothing shown";

  // The rows build on each other and cannot be reordered: the count runs 1, 3, 6, 6, 1, 0, and the
  // capacity is 7 from the fourth row on. That row changes only the capacity, so the bar must
  // notice an upgrade without any grab or release.
  const struct {
    int grab, release;  // coconuts taken, then handed over, in this step
    bool upgrade;       // a capacity upgrade bought first
    const char* text;
    float fill;
    bool shown;
  } steps[] = {
      {1, 0, false, "1/6", 1.0f / 6, true}, {2, 0, false, "3/6", 0.5f, true},
      {3, 0, false, "6/6", 1.0f, true},     {0, 0, true, "6/7", 6.0f / 7, true},
      {0, 5, false, "1/7", 1.0f / 7, true}, {0, 1, false, "0/7", 0.0f, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    if (s.upgrade) UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::PlayerCapacity);
    for (int i = 0; i < s.grab; ++i)
      ASSERT_TRUE(player().GrabCoconut(NewCoconut(p.transform().position() + glm::vec3(0, 3, 0))));
    for (int i = 0; i < s.release; ++i) ASSERT_NE(player().ReleaseCoconut(), nullptr);
    world.Step();
    EXPECT_EQ(bar->activeSelf(), s.shown);
    EXPECT_EQ(count->text(), s.text);
    EXPECT_NEAR(fill->fillAmount, s.fill, 1e-5f);
  }
}

}  // namespace
}  // namespace island
