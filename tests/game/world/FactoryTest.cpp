#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterMover.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "game/world/CoconutController.h"
#include "game/world/FactoryController.h"
#include "game/world/FactoryWorkerController.h"
#include "game/world/GoldNuggetController.h"
#include "game/world/ProductionManager.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using engine::GameObject;
using engine::Transform;
using testing::SceneText;

class FactoryTest : public ::testing::Test {
 protected:
  void Load(std::initializer_list<std::string> extra = {}) {
    std::vector<std::string> objects{SceneText::Managers(), SceneText::Ground(),
                                     SceneText::Instance("Factory", "Factory", {0, 0, 0}),
                                     SceneText::Player("Player", {0, 0, 12})};
    objects.insert(objects.end(), extra.begin(), extra.end());
    std::string text = "{\"objects\": [";
    for (size_t i = 0; i < objects.size(); ++i) text += (i ? ",\n" : "") + objects[i];
    world.stats();  // counting from the start
    world.Load(text + "]}");
    world.Step();
  }
  FactoryController& factory() { return world.Get<FactoryController>("Factory"); }
  PlayerController& player() { return world.Get<PlayerController>("Player"); }

  // Puts `n` fresh coconuts on a character's stack, as a palm would hand them out.
  void Give(PlayerController& character, int n) {
    for (int i = 0; i < n; ++i) {
      GameObject* c = world.RestingCoconut(character.transform().position() + glm::vec3(0, 1, 0));
      ASSERT_TRUE(character.GrabCoconut(c));
    }
    world.Run(0.3);  // the flights end
  }
  // Coconuts that are children of the factory (in the basket or on their way to the machine).
  int InFactory() {
    int n = 0;
    for (Transform* c : world.Find("Factory").transform().children())
      if (c->gameObject().GetComponent<CoconutController>()) ++n;
    return n;
  }
  void Walk(GameObject& who, glm::vec3 to) { world.Place(who, to); }
  // The last nugget put on the factory's pile, or nullptr.
  GameObject* Nugget() {
    GameObject* nugget = nullptr;
    for (Transform* c : world.Find("Factory").transform().children())
      if (c->gameObject().GetComponent<GoldNuggetController>()) nugget = &c->gameObject();
    return nugget;
  }

  testing::GameWorld world;
};

TEST_F(FactoryTest, ThePlayerUnloadsOnlyAfterLiftingTheFingerInsideTopCoconutFirstEvery80ms) {
  world.dt = 0.01f;
  Load();
  Give(player(), 5);
  // A copy of the stack from bottom to top, taken now because the player's own stack shrinks
  // during the hand-over.
  std::vector<Transform*> stack;
  for (const auto& c : player().coconutStack()) stack.push_back(c.get());
  Walk(world.Find("Player"), {0, 0, 2});
  EXPECT_EQ(GameManager::Instance()->listener(), &factory());
  // At one coconut per 0.08 s a second is ample for all five, so a take-over that began on entry
  // would show.
  world.Run(1.0);  // finger still down: nothing is handed over
  EXPECT_EQ(player().coconutStack().size(), 5u);

  GameManager::Instance()->HandleTouchUp({540, 900});
  std::vector<std::pair<Transform*, double>> taken;
  // The limit is scene time since the start and not a duration; it ends the loop if the hand-over
  // stalls.
  while (taken.size() < 5 && world.scene().time().time < 10) {
    // A coconut counts as taken once its parent is the factory. The scan runs before the step, so
    // one taken directly inside HandleTouchUp gets the time of the touch and not of the next
    // frame.
    for (Transform* c : stack)
      if (c->parent() == &world.Find("Factory").transform() &&
          std::none_of(taken.begin(), taken.end(), [&](const auto& e) { return e.first == c; }))
        taken.push_back({c, world.scene().time().time});
    world.Step();
  }
  ASSERT_EQ(taken.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    // With five coconuts the first one taken must be stack[4] and the last one stack[0].
    EXPECT_EQ(taken[i].first, stack[4 - i]) << "the top of the stack goes first";
    if (i) {
      EXPECT_NEAR(taken[i].second - taken[i - 1].second, 0.08, 0.011);
    }
  }
  EXPECT_TRUE(player().coconutStack().empty());
}

TEST_F(FactoryTest, LeavingStopsTheTakeOver) {
  world.dt = 0.01f;
  Load();
  Give(player(), 6);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  // Three ticks fit into 0.2 s, the next being due at 0.24 s, so 6 - 3 = 3 coconuts stay on the
  // stack.
  world.Run(0.2);  // ticks at 0, 0.08 and 0.16
  const size_t left = player().coconutStack().size();
  EXPECT_EQ(left, 3u);
  Walk(world.Find("Player"), {0, 0, 20});
  EXPECT_EQ(GameManager::Instance()->listener(), nullptr);
  EXPECT_FALSE(factory().IsInvoking("GetCoconut"));
  // Long enough for a dozen further ticks, had the repeating call survived the exit.
  world.Run(1);
  EXPECT_EQ(player().coconutStack().size(), left);
}

// The basket fills as a column above the basket: 0.4, 0.7, 1.0 ...
TEST_F(FactoryTest, ArrivingCoconutsStackUpInTheBasket) {
  world.dt = 0.01f;
  Load();
  world.scene().Destroy(&world.Find("Factory/worker"));  // no worker: the basket keeps them
  Give(player(), 4);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  world.Step();
  EXPECT_EQ(factory().GetNumberOfCoconuts(), 1) << "counted while still flying in";
  // The fourth coconut leaves 0.24 s after the first and flies for 0.3 s, so all four have landed
  // well within this second.
  world.Run(1.0);
  // The basket and the coconuts are both children of the factory, so their local positions can be
  // compared directly.
  const glm::vec3 basket = world.Find("Factory/basket").transform().localPosition();
  std::vector<float> heights;
  for (Transform* c : world.Find("Factory").transform().children()) {
    if (!c->gameObject().GetComponent<CoconutController>()) continue;
    EXPECT_NEAR(c->localPosition().x, basket.x, 1e-4f);
    EXPECT_NEAR(c->localPosition().z, basket.z, 1e-4f);
    heights.push_back(c->localPosition().y - basket.y);
  }
  // Sorting makes the check independent of the order of the factory's children.
  std::sort(heights.begin(), heights.end());
  ASSERT_EQ(heights.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(heights[i], 0.4f + 0.3f * static_cast<float>(i), 1e-4f);
  // Still four after landing: a coconut is counted when it is taken in and not a second time when
  // it arrives.
  EXPECT_EQ(factory().GetNumberOfCoconuts(), 4);
}

// The worker starts 1 s after the first coconut arrives and then takes 1.33 s per coconut at
// speed 1, one nugget each.
TEST_F(FactoryTest, TheWorkerTurnsEachCoconutIntoANuggetEvery133Seconds) {
  world.dt = 0.01f;
  Load();
  Give(player(), 4);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  world.Step();
  const double arrival = world.scene().time().time;
  ASSERT_TRUE(world.RunUntil([&] { return player().coconutStack().empty(); }, 1));
  Walk(world.Find("Player"), {0, 0, 20});  // away, so that no nugget is collected
  std::vector<double> madeAt;
  int made = 0;
  while (madeAt.size() < 4 && world.scene().time().time < arrival + 10) {
    world.Step();
    if (world.stats().nuggetsMade != made) {
      made = world.stats().nuggetsMade;
      madeAt.push_back(world.scene().time().time);
    }
  }
  ASSERT_EQ(madeAt.size(), 4u);
  EXPECT_NEAR(madeAt[0] - arrival, 1.0 + 1.33, 0.04);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(madeAt[i] - madeAt[i - 1], 1.33, 0.03);
  EXPECT_EQ(factory().GetNumberOfNuggets(), 4);
  EXPECT_EQ(InFactory(), 0) << "every processed coconut is destroyed";
  // The worker's animation played one work cycle per coconut, and it stands idle again.
  const auto& animator = world.Get<engine::Animator>("Factory/worker");
  world.Run(0.5);
  EXPECT_EQ(animator.currentStateName(), "idle");
}

TEST_F(FactoryTest, TheWorkersAnimationWorksOnlyWhileACoconutIsProcessed) {
  world.dt = 0.01f;
  Load();
  const auto& animator = world.Get<engine::Animator>("Factory/worker");
  world.Run(0.5);
  EXPECT_EQ(animator.currentStateName(), "idle") << "an empty basket: nothing to do";
  Give(player(), 2);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  ASSERT_TRUE(world.RunUntil([&] { return animator.currentStateName() == "work"; }, 2.0));
  // Two coconuts: two passes of the cycle back to back, then idle.
  world.Run(2.0);
  EXPECT_EQ(animator.currentStateName(), "work");
  EXPECT_GT(animator.normalizedTime(), 1.0f);
  ASSERT_TRUE(world.RunUntil([&] { return animator.currentStateName() == "idle"; }, 1.5));
  EXPECT_EQ(world.stats().nuggetsMade, 2);
}

// The run's record hears every coconut taken in with the basket's count at that moment, so
// its fullest basket is a queue that stood there, not the coconuts delivered in all.
TEST_F(FactoryTest, TheRecordKeepsTheFullestBasketNotTheTotalDelivered) {
  world.dt = 0.01f;
  RunStats& stats = RunStats::Attach(world.scene());
  Load();
  Give(player(), 2);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  ASSERT_TRUE(world.RunUntil([&] { return world.stats().nuggetsMade == 2; }, 5));
  EXPECT_EQ(stats.maxBasket, 2);
  EXPECT_EQ(factory().GetNumberOfCoconuts(), 0);

  Walk(world.Find("Player"), {0, 0, 20});
  Give(player(), 3);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  ASSERT_TRUE(world.RunUntil([&] { return player().coconutStack().empty(); }, 1));
  EXPECT_EQ(stats.coconutsDelivered, 5);
  EXPECT_EQ(stats.maxBasket, 3) << "the first two were gone before these came";
}

TEST_F(FactoryTest, AWorkerSpeedUpgradeShortensTheNextCycleNotTheCurrentOne) {
  world.dt = 0.01f;
  Load();
  Give(player(), 2);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  ASSERT_TRUE(world.RunUntil([&] { return player().coconutStack().empty(); }, 1));
  Walk(world.Find("Player"), {0, 0, 20});
  ASSERT_TRUE(world.RunUntil(
      [&] { return world.Get<FactoryWorkerController>("Factory/worker").IsWorking(); }, 2));
  const double firstStart = world.scene().time().time;
  world.Run(0.5);
  UserManager::Instance()->IncrementUpgradeLevel(UpgradeType::WorkerSpeed);
  EXPECT_FLOAT_EQ(world.Get<FactoryWorkerController>("Factory/worker").speed(), 1.1f);
  ASSERT_TRUE(world.RunUntil([&] { return world.stats().nuggetsMade == 1; }, 3));
  const double firstEnd = world.scene().time().time;
  EXPECT_NEAR(firstEnd - firstStart, 1.33, 0.03);
  ASSERT_TRUE(world.RunUntil([&] { return world.stats().nuggetsMade == 2; }, 3));
  EXPECT_NEAR(world.scene().time().time - firstEnd, 1.33 / 1.1, 0.03);
}

// The worker takes the newest coconut even while it still flies into the basket; that flight
// stops there, so only the worker's three tweens run on it.
TEST_F(FactoryTest, ACoconutTakenByTheWorkerMidFlightStopsItsBasketFlight) {
  world.dt = 0.01f;
  Load();
  auto& worker = world.Get<FactoryWorkerController>("Factory/worker");
  Give(player(), 1);
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  ASSERT_TRUE(world.RunUntil([&] { return player().coconutStack().empty(); }, 1));
  Walk(world.Find("Player"), {0, 0, 20});
  ASSERT_TRUE(world.RunUntil([&] { return worker.IsWorking(); }, 2));
  const double started = world.scene().time().time;
  Give(player(), 1);
  world.Run(started + 1.15 - world.scene().time().time);
  // The second coconut goes in 0.15 s before the worker is done with the first one, so it is
  // still on its 0.3 s way into the basket when the worker comes for it.
  Walk(world.Find("Player"), {0, 0, 2});
  GameManager::Instance()->HandleTouchUp({540, 900});
  ASSERT_TRUE(world.RunUntil([&] { return world.stats().nuggetsMade == 1; }, 1));
  const double taken = world.scene().time().time;
  ASSERT_TRUE(worker.IsWorking()) << "the worker goes on with the newest coconut at once";
  ASSERT_EQ(factory().GetNumberOfCoconuts(), 0);
  world.Step(3);
  ASSERT_LT(world.scene().time().time, taken + 0.1) << "the basket flight would still run";
  EXPECT_EQ(world.scene().routines().size(), 3u) << "only the worker's three tweens run";
}

// --- The nugget pile --------------------------------------------------------------------------

glm::vec3 SlotOffset(int i) {
  // The integer divisions split the index into column, layer and row. Slot 5 is column 1, layer 1,
  // row 0, which gives (0.24, 0.33, -0.84). Row 0 has the lowest z, and each later row lies 0.28
  // further along.
  return {0.72f - 0.48f * static_cast<float>(i % 4),
          0.15f + 0.18f * static_cast<float>((i / 4) % 4), -0.28f * static_cast<float>(3 - i / 16)};
}

TEST_F(FactoryTest, NuggetsFillTheFortyEightSlotsAndFreedSlotsRefillLowestFirst) {
  Load();
  const glm::vec3 anchor = world.Find("Factory/nuggets").transform().localPosition();
  // Collected nuggets stay children while they shrink, so this list can be longer than the
  // factory's own count. New ones are expected at its end, which is why back() below gives the
  // newest.
  auto nuggets = [&] {
    std::vector<GameObject*> out;
    for (Transform* c : world.Find("Factory").transform().children())
      if (c->gameObject().GetComponent<GoldNuggetController>() && !c->gameObject().isDestroyed())
        out.push_back(&c->gameObject());
    return out;
  };
  // 4 columns, 4 layers and 3 rows make 48 slots.
  for (int i = 0; i < 48; ++i) factory().GiveGoldNugget();
  std::vector<GameObject*> pile = nuggets();
  ASSERT_EQ(pile.size(), 48u);
  // Row of 4 along x, 4 layers up, then the next of 3 rows along z.
  struct Slot {
    int index;
    glm::vec3 offset;
  };
  // The offsets are written out, so this check does not depend on SlotOffset. The picks cover the
  // ends of a row of four, the first step up, the last slot of row 0, the first of row 1 and the
  // very last slot.
  for (Slot s : {Slot{0, {0.72f, 0.15f, -0.84f}}, Slot{3, {-0.72f, 0.15f, -0.84f}},
                 Slot{4, {0.72f, 0.33f, -0.84f}}, Slot{15, {-0.72f, 0.69f, -0.84f}},
                 Slot{16, {0.72f, 0.15f, -0.56f}}, Slot{47, {-0.72f, 0.69f, -0.28f}}}) {
    EXPECT_NEAR(glm::distance(pile[static_cast<size_t>(s.index)]->transform().localPosition(),
                              anchor + s.offset),
                0, 1e-5f)
        << "slot " << s.index;
  }
  factory().GiveGoldNugget();
  EXPECT_EQ(nuggets().size(), 48u) << "a full pile takes no more";

  auto& mover = world.Get<engine::CharacterMover>("Player");
  // The trigger is called directly and no frame is stepped, so the three nuggets are still present
  // when the count is read. Freeing 5, 1, 3 out of order tells lowest-first apart from reusing
  // slots in the order they were freed or in its reverse.
  for (int i : {5, 1, 3})
    pile[static_cast<size_t>(i)]->GetComponent<GoldNuggetController>()->OnTriggerEnter(mover);
  EXPECT_EQ(factory().GetNumberOfNuggets(), 45)
      << "slots are freed at once, before the nuggets vanish";
  for (int expected : {1, 3, 5}) {
    factory().GiveGoldNugget();
    GameObject* newest = nuggets().back();
    EXPECT_NEAR(glm::distance(newest->transform().localPosition(), anchor + SlotOffset(expected)),
                0, 1e-5f)
        << "expected slot " << expected;
  }
}

TEST_F(FactoryTest, OnlyThePlayerCollectsANuggetAndOnlyOnce) {
  Load({SceneText::Instance("Helper", "Helper", {10, 0, 10})});
  factory().GiveGoldNugget();
  GameObject* nugget = Nugget();
  ASSERT_NE(nugget, nullptr);
  engine::Ref<GameObject> ref(nugget);
  const glm::vec3 at = nugget->transform().position();
  const int gold = UserManager::Instance()->GetGoldNuggets();
  const int64_t pulses = world.haptics().pulses();

  Walk(world.Find("Helper"), at);
  world.Run(0.3);
  EXPECT_TRUE(ref);
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold);

  Walk(world.Find("Player"), at - glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold + 1);
  EXPECT_EQ(world.haptics().pulses(), pulses + 1);
  EXPECT_EQ(world.preferences().GetInt("gold_nuggets", -1), gold + 1)
      << "written to the store at once";
  EXPECT_FALSE(nugget->GetComponent<GoldNuggetController>()->isActive);
  // Touching it again during its shrink collects nothing more.
  nugget->GetComponent<GoldNuggetController>()->OnTriggerEnter(
      world.Get<engine::CharacterMover>("Player"));
  world.Run(0.1);
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold + 1);
  world.Run(0.2);
  EXPECT_FALSE(ref) << "gone after its pop and shrink";
}

// A nugget the worker puts down under a player who stands still on the pile is collected on
// the next physics step, as one walked into is.
TEST_F(FactoryTest, ANuggetPutDownUnderAPlayerStandingStillIsCollected) {
  Load();
  const glm::vec3 slot0 =
      world.Find("Factory/nuggets").transform().position() + glm::vec3(0.72f, 0, -0.84f);
  Walk(world.Find("Player"), slot0);
  world.Run(4.0);  // long enough for everything to come to rest
  const int gold = UserManager::Instance()->GetGoldNuggets();
  factory().GiveGoldNugget();
  world.Step(2);
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold + 1);
  EXPECT_EQ(factory().GetNumberOfNuggets(), 0);
}

// With a pickup reach the player collects the nuggets near it without walking into each: they
// fly to it and pop there. Without one (the default) a nugget a step away stays on the pile.
TEST_F(FactoryTest, NuggetsWithinThePickupReachFlyToThePlayer) {
  for (const float reach : {0.0f, 1.4f}) {
    SCOPED_TRACE(reach);
    world.Restart();
    Load();
    player().pickupReach = reach;
    factory().GiveGoldNugget();
    GameObject* nugget = Nugget();
    ASSERT_NE(nugget, nullptr);
    engine::Ref<GameObject> ref(nugget);
    const glm::vec3 at = nugget->transform().position();
    const int gold = UserManager::Instance()->GetGoldNuggets();
    // Beside the pile, out of the nugget's own trigger.
    Walk(world.Find("Player"), glm::vec3(at.x + 1.1f, 0, at.z));
    world.Step();
    if (reach == 0.0f) {
      world.Run(0.5);
      EXPECT_TRUE(ref);
      EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold);
      continue;
    }
    EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold + 1);
    EXPECT_EQ(factory().GetNumberOfNuggets(), 0) << "its place on the pile is free at once";
    const glm::vec3 chest = world.Find("Player").transform().position() + glm::vec3(0, 1, 0);
    world.Run(GoldNuggetController::kFlightSeconds * 0.8);
    ASSERT_TRUE(ref);
    EXPECT_LT(glm::distance(nugget->transform().position(), chest), 0.5f * glm::distance(at, chest))
        << "on its way to the player";
    world.Run(0.4);
    EXPECT_FALSE(ref) << "popped and gone";
    EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), gold + 1) << "counted once";
  }
}

// --- Helpers at factories ---------------------------------------------------------------------

class FactoryHelperTest : public FactoryTest {
 protected:
  // Two factories built by the world builder, a helper carrying coconuts that has chosen one.
  void SetUpHelper(int coconuts) {
    world.dt = 0.01f;
    Load({SceneText::Instance("Helper", "Helper", {30, 0, 30})});
    ProductionManager::Instance()->Instantiate(SpotType::Factory, {-12, 0, 0});
    ProductionManager::Instance()->Instantiate(SpotType::Factory, {12, 0, 0});
    helper = &world.Get<PlayerController>("Helper");
    // Done before the wait below, because a helper needs coconuts on its stack to be in the
    // Bringing state.
    Give(*helper, coconuts);
    ASSERT_TRUE(world.RunUntil([&] { return helper->destination() != nullptr; }, 5));
    ASSERT_EQ(helper->action(), PlayerController::HelperAction::Bringing);
    // The destination is a transform, so the chosen factory is found by comparing addresses; a
    // built factory that does not match becomes `other`.
    for (const auto& f : ProductionManager::Instance()->builtFactories()) {
      if (&f->transform() == helper->destination()) {
        mine = f.get();
      } else {
        other = f.get();
      }
    }
  }
  // These pointers own nothing and stay null until SetUpHelper has filled them in.
  PlayerController* helper = nullptr;
  FactoryController* mine = nullptr;
  FactoryController* other = nullptr;
};

TEST_F(FactoryHelperTest, AHelperUnloadsOnlyAtItsDestinationEvery20ms) {
  SetUpHelper(6);
  ASSERT_NE(other, nullptr);
  Walk(helper->gameObject(), other->transform().position() + glm::vec3(0, 0, 2));
  // Time for about 25 ticks of 20 ms, so a factory that served any helper inside would have
  // emptied the stack of six.
  world.Run(0.5);
  EXPECT_EQ(helper->coconutStack().size(), 6u) << "passing through another factory unloads nothing";
  EXPECT_EQ(other->GetNumberOfCoconuts(), 0);

  Walk(helper->gameObject(), mine->transform().position() + glm::vec3(0, 0, 2));
  EXPECT_EQ(helper->action(), PlayerController::HelperAction::None) << "arrived";
  const double start = world.scene().time().time;
  ASSERT_TRUE(world.RunUntil([&] { return helper->coconutStack().empty(); }, 1));
  // The first coconut goes without a wait, so six of them span five intervals, 0.1 s in all.
  EXPECT_NEAR(world.scene().time().time - start, 5 * 0.02, 0.015);
  EXPECT_EQ(mine->GetNumberOfCoconuts(), 6);
}

TEST_F(FactoryHelperTest, APlayerAndAHelperInsideAreUnloadedInTurns) {
  SetUpHelper(6);
  Give(player(), 6);
  Walk(world.Find("Player"), mine->transform().position() + glm::vec3(0, 0, 2));
  // Calls this factory directly and not through GameManager, so the take-over starts whichever
  // listener is registered.
  mine->OnTouchUp();  // the player starts the take-over: every 0.08 s
  Walk(helper->gameObject(), mine->transform().position() + glm::vec3(1, 0, 2));
  std::vector<char> order;
  // Counted after the helper is placed, when the player is already down to five.
  size_t p = player().coconutStack().size(), h = helper->coconutStack().size();
  while ((p || h) && world.scene().time().time < 20) {
    world.Step();
    // A change of size is recorded once per step however many coconuts went, so two taken from one
    // character in the same frame would leave the order short of eleven.
    if (player().coconutStack().size() != p) order.push_back('P');
    if (helper->coconutStack().size() != h) order.push_back('H');
    p = player().coconutStack().size();
    h = helper->coconutStack().size();
  }
  ASSERT_EQ(order.size(), 11u) << "one coconut went before the helper joined";
  // Five coconuts of the player and six of the helper can only alternate strictly if the helper
  // has both the first and the last turn.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << "take " << i;
}

}  // namespace
}  // namespace island
