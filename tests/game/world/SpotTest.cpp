/*
 * Checks how gold turns a spot into a building, from the first payment to what a restart brings
 * back. Both fixtures run against a GameWorld: one loads a small handwritten scene with two spots,
 * the other the whole island with its reveal order. A test seeds the preferences, loads, places
 * the player, releases a touch, and then reads the outcome from the spot, its label and progress
 * image, the stored keys and the manager singletons. Preferences have to be written before the
 * load that reads them, and frames have to be stepped before delayed effects can be seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/CharacterMover.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/scene_io/SceneError.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/UserManager.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "game/world/SpotController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using engine::GameObject;
using testing::SceneText;

constexpr glm::vec3 kSpotAt(6, 0, 0);

// A scene with a factory spot of price 100 (sibling index 1 under "Spots", key "factory-1"),
// a locked one and the player far from both.
class SpotTest : public ::testing::Test {
 protected:
  // Frames of 0.01 s make the build delay exactly one Step and let the tests stop closely on
  // either side of the 0.5 s collider delay.
  void SetUp() override { world.dt = 0.01f; }
  // The gold goes into the store before the scene loads, so the game starts with it as if it had
  // been saved earlier.
  void Load(int gold) {
    world.preferences().SetInt("gold_nuggets", gold);
    Reload();
  }
  // Loads the scene without touching the stored gold, so a test that restarts sees what the game
  // itself saved.
  void Reload() {
    std::string managers = SceneText::Managers();
    // 23 is the length of the exact text searched for. If the fixture spells the manager
    // differently, find gives npos and replace throws instead of loading a scene without the
    // player link.
    managers.replace(managers.find(R"({"type": "GameManager"})"), 23,
                     R"({"type": "GameManager", "playerController": "Player"})");
    world.Load(
        SceneText::Scene({managers, SceneText::Ground(), SceneText::Player("Player", {0, 0, 20}),
                          R"({"name": "Spots", "children": [
           {"template": "Spot", "name": "Locked", "position": [-6, 0, 0],
            "components": [{"type": "SpotController", "spotType": 0, "price": 40, "isLocked": true}]},
           {"template": "Spot", "name": "Factory", "position": [6, 0, 0],
            "components": [{"type": "SpotController", "spotType": 1, "price": 100}]}]})"}));
    world.Step();
  }
  // Looks the spot up on each call, so it still works after Reload has put a new scene in place.
  SpotController& spot() { return world.Get<SpotController>("Spots/Factory"); }
  std::string Label() {
    return world.Get<engine::Label>("Spots/Factory/Value/CoinLeftText").text();
  }
  float Fill() { return world.Get<engine::Image>("Spots/Factory/Progress").fillAmount; }
  int Gold() { return UserManager::Instance()->GetGoldNuggets(); }
  // Moves the player in one jump, then steps two frames so that the game notices which spot the
  // player has entered or left.
  void Walk(glm::vec3 to) {
    world.Find("Player").transform().SetPosition(to);
    world.Step(2);
  }
  void Release() { GameManager::Instance()->HandleTouchUp({540, 900}); }

  testing::GameWorld world;
};

TEST_F(SpotTest, EachReleasePaysAllTheGoldThatFitsAndTheLastOneCompletesTheSpot) {
  Load(30);
  EXPECT_EQ(Label(), "100");
  EXPECT_FLOAT_EQ(Fill(), 0);
  Walk(kSpotAt);
  ASSERT_EQ(GameManager::Instance()->listener(), &spot());
  // Taken just before the first payment, so the later checks count only the pulses that payments
  // and gained gold cause.
  const int64_t pulses = world.haptics().pulses();

  Release();
  EXPECT_EQ(spot().priceLeft(), 70);
  EXPECT_EQ(Label(), "70");
  // 30 of 100 is paid, so the bar shows 30 / 100 = 0.3.
  EXPECT_FLOAT_EQ(Fill(), 0.3f);
  EXPECT_EQ(Gold(), 0);
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(world.preferences().GetInt("factory-1-paid", -1), 30);
  EXPECT_EQ(world.haptics().pulses(), pulses) << "spending gives no pulse";

  Release();  // no gold: nothing changes
  EXPECT_EQ(spot().priceLeft(), 70);
  EXPECT_EQ(Label(), "70");

  // More than the 70 still owed: the spot may take only what it needs, which leaves 100 - 70 = 30.
  UserManager::Instance()->AddGoldNuggets(100);
  Release();
  EXPECT_EQ(Gold(), 30);
  EXPECT_EQ(spot().priceLeft(), 0);
  EXPECT_EQ(Label(), "0");
  EXPECT_FLOAT_EQ(Fill(), 1);
  EXPECT_EQ(world.preferences().GetInt("factory-1", 0), 1) << "stored as bought";
  // Completion swaps the partial payment for the bought mark, so the two keys do not remain side
  // by side.
  EXPECT_FALSE(world.preferences().HasKey("factory-1-paid"));
  EXPECT_EQ(GameManager::Instance()->listener(), nullptr);
  EXPECT_EQ(world.haptics().pulses(), pulses + 2) << "one for the gold gained, one for the spot";
}

TEST_F(SpotTest, ACompletedSpotPutsThePlayerOnItsExitAndIsReplacedAMomentLater) {
  Load(100);
  Walk(kSpotAt);
  // The Ref turns false once the object is destroyed, which a plain reference could not report.
  engine::Ref<GameObject> spotObject(&world.Find("Spots/Factory"));
  auto& mover = world.Get<engine::CharacterMover>("Player");
  Release();
  EXPECT_NEAR(
      glm::distance(world.Find("Player").transform().position(), kSpotAt + glm::vec3(0, 0, 2.4f)),
      0, 1e-4f);
  EXPECT_FALSE(mover.enabled()) << "colliders off";
  // Checked before any frame has run, as the release itself must not build yet.
  EXPECT_TRUE(ProductionManager::Instance()->builtFactories().empty()) << "built only 0.01 s later";
  world.Step();
  ASSERT_EQ(ProductionManager::Instance()->builtFactories().size(), 1u);
  const glm::vec3 built =
      ProductionManager::Instance()->builtFactories()[0]->transform().position();
  EXPECT_NEAR(built.x, kSpotAt.x, 1e-5f);
  EXPECT_NEAR(built.z, kSpotAt.z, 1e-5f);
  world.Step();
  EXPECT_FALSE(spotObject);
  // Two steps and this run come to 0.47 s since the release, just short of the 0.5 s; the next run
  // goes to 0.57 s.
  world.Run(0.45);
  EXPECT_FALSE(mover.enabled());
  world.Run(0.1);
  EXPECT_TRUE(mover.enabled()) << "colliders back after 0.5 s";
}

TEST_F(SpotTest, PaymentHappensOnlyOnAReleaseInside) {
  Load(50);
  GameManager::Instance()->HandleTouchDown({540, 900});
  GameManager::Instance()->HandleDrag({540, 1000});
  // Entering with the finger down, even for half a second, must cost nothing, because payment
  // hangs on the release and not on contact.
  Walk(kSpotAt);  // finger still down
  world.Run(0.5);
  EXPECT_EQ(spot().priceLeft(), 100);
  Walk({0, 0, 20});
  Release();  // lifted outside
  EXPECT_EQ(spot().priceLeft(), 100);
  EXPECT_EQ(Gold(), 50);
  Walk(kSpotAt);
  Release();
  EXPECT_EQ(spot().priceLeft(), 50);
}

TEST_F(SpotTest, ALockedSpotNeverTakesGoldAndKeepsItsLook) {
  Load(100);
  auto& locked = world.Get<SpotController>("Spots/Locked");
  EXPECT_FALSE(locked.CanBuySpot());
  Walk({-6, 0, 0});
  EXPECT_EQ(GameManager::Instance()->listener(), nullptr);
  // Called directly, past the missing listener, so the spot itself has to refuse. The 100 gold
  // would cover its price of 40, so lack of gold cannot be the reason.
  locked.OnTouchUp();
  EXPECT_EQ(Gold(), 100);
  EXPECT_EQ(world.Get<engine::Label>("Spots/Locked/Value/CoinLeftText").text(), "0")
      << "the template's text";
  EXPECT_FLOAT_EQ(world.Get<engine::Image>("Spots/Locked/Progress").fillAmount, 0);
}

TEST_F(SpotTest, ARestartShowsWhatIsStillOwedOnAPartlyPaidSpot) {
  Load(30);
  Walk(kSpotAt);
  Release();
  world.Restart();
  // Reload and not Load, which would overwrite the stored gold and hide whether the spending was
  // saved.
  Reload();
  EXPECT_EQ(spot().priceLeft(), 70);
  EXPECT_EQ(Label(), "70");
  EXPECT_FLOAT_EQ(Fill(), 0.3f);
  EXPECT_EQ(Gold(), 0);
  UserManager::Instance()->AddGoldNuggets(70);
  Walk(kSpotAt);
  Release();
  EXPECT_EQ(world.preferences().GetInt("factory-1", 0), 1);
  EXPECT_EQ(Gold(), 0);
}

TEST_F(SpotTest, ABoughtSpotIsBuiltAgainAtStartAndNeverShown) {
  Load(100);
  Walk(kSpotAt);
  Release();
  // Lets the delayed build and the removal of the spot finish before the game restarts.
  world.Step(3);
  world.Restart();
  // With no gold at the start, the building can only come from the stored purchase.
  world.preferences().SetInt("gold_nuggets", 0);
  Reload();
  EXPECT_FALSE(world.scene().Find("Spots/Factory")) << "the bought spot is gone";
  ASSERT_EQ(ProductionManager::Instance()->builtFactories().size(), 1u);
  const engine::Transform& built = ProductionManager::Instance()->builtFactories()[0]->transform();
  EXPECT_NEAR(built.position().x, kSpotAt.x, 1e-5f);
  // A scale still below 1 one frame after loading shows that the growth is under way.
  EXPECT_LT(built.localScale().x, 1.0f) << "with its pop-in";
  EXPECT_TRUE(world.scene().Find("Spots/Locked"));
}

// Stored payments that do not fit the spot (a cheaper spot in a newer scene, a damaged value).
TEST_F(SpotTest, AStoredPaymentIsReadSafely) {
  struct Case {
    int paid;
    int expectedLeft;  // -1: the spot is complete and built at start
  };
  // Nothing paid, one short, a negative value that counts as nothing paid, the exact price, and
  // more than the price.
  for (Case c : {Case{0, 100}, Case{99, 1}, Case{-40, 100}, Case{100, -1}, Case{250, -1}}) {
    SCOPED_TRACE("paid " + std::to_string(c.paid));
    world.Restart();
    // A completed case leaves "factory-1" set to 1. Without this, the case of 250 would find the
    // spot already bought and prove nothing about its payment.
    world.preferences().DeleteAll();
    world.preferences().SetInt("factory-1-paid", c.paid);
    Load(0);
    if (c.expectedLeft < 0) {
      EXPECT_FALSE(world.scene().Find("Spots/Factory"));
      EXPECT_EQ(ProductionManager::Instance()->builtFactories().size(), 1u);
      EXPECT_EQ(world.preferences().GetInt("factory-1", 0), 1);
    } else {
      EXPECT_EQ(spot().priceLeft(), c.expectedLeft);
      EXPECT_TRUE(spot().CanBuySpot());
    }
  }
}

// A spot type the game does not have would store a key no spot reads and build nothing: the
// scene is refused when it loads, naming where.
TEST_F(SpotTest, ASpotTypeOutsideTheEnumerationIsALoadError) {
  // One value above the range, one below it and one that is no integer. They are kept as text so
  // that the message can be compared with the exact spelling in the scene.
  for (const char* type : {"99", "-1", "1.5"}) {
    SCOPED_TRACE(type);
    world.Restart();
    const std::string scene = SceneText::Scene({SceneText::Managers(), SceneText::Ground(),
                                                R"({"name": "Spots", "children": [
           {"template": "Spot", "name": "Odd",
            "components": [{"type": "SpotController", "spotType": )" +
                                                    std::string(type) + "}]}]}"});
    // Stays empty if nothing is thrown, so a scene that loads without complaint fails the
    // comparison below.
    std::string message;
    try {
      world.Load(scene);
    } catch (const engine::SceneError& e) {
      message = e.what();
    }
    EXPECT_EQ(message,
              R"(test scene: object "Spots/Odd", component SpotController, field "spotType": )"
              R"(expected an integer in 0..4 (0 coconut, 1 factory, 2 home, 3 robinsons, )"
              "4 island), found " +
                  std::string(type));
    EXPECT_FALSE(world.scene().Find("Spots"));
  }
}

}  // namespace
}  // namespace island

namespace island {
namespace {

// The island opens up as it grows: three spots are open at a time, the cheapest not bought
// yet (one already paid into first), and the next pops in as one is bought; bought ones still
// become their buildings at start.
class SpotRevealTest : public ::testing::Test {
 protected:
  void Start() { world.StartIsland(); }
  // Names come in sibling order, not by price, and the expected lists follow that. A destroyed
  // spot that is still listed as a child is left out.
  std::vector<std::string> Open() {
    std::vector<std::string> out;
    for (const engine::Transform* t : world.Find("Spots").transform().children())
      if (t->gameObject().activeSelf() && !t->gameObject().isDestroyed())
        out.push_back(t->gameObject().name());
    return out;
  }
  testing::GameWorld world;
};

TEST_F(SpotRevealTest, ThreeSpotsAreOpenAtATimeTheCheapestFirst) {
  Start();
  EXPECT_EQ(Open(), (std::vector<std::string>{"PalmSpot0", "FactorySpot1", "PalmSpot2"}));

  UserManager::Instance()->AddGoldNuggets(100);
  engine::GameObject& player = world.Find("Player");
  world.Place(player, world.Find("Spots/PalmSpot0").transform().position());
  // Goes straight to the spot, so this test does not depend on touch handling or on which listener
  // is set.
  world.Get<SpotController>("Spots/PalmSpot0").OnTouchUp();
  world.Step();
  engine::GameObject& next = world.Find("Spots/PalmSpot3");
  EXPECT_TRUE(next.activeSelf()) << "the next cheapest pops in";
  EXPECT_LT(next.transform().localScale().x, 0.5f) << "growing from nothing";
  world.Run(1.0);
  EXPECT_NEAR(next.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(world.Get<SpotController>("Spots/PalmSpot3").index(), 3)
      << "its purchase is stored under its own place, not one shifted by the bought spot";
  EXPECT_EQ(Open(), (std::vector<std::string>{"FactorySpot1", "PalmSpot2", "PalmSpot3"}));
}

TEST_F(SpotRevealTest, ARestartKeepsTheBoughtBuildingsAndASpotPaidInto) {
  world.preferences().SetInt(UserManager::SpotKey(SpotType::Coconut, 0), 1);
  // The 8 is the hut's place under "Spots", as in its name, and "-paid" is the suffix a partial
  // payment is stored under.
  world.preferences().SetInt(UserManager::SpotKey(SpotType::Robinsons, 8) + "-paid", 20);
  Start();
  // The hut takes one of the three places, so PalmSpot3, which opened after the same purchase in
  // the test above, stays closed here.
  EXPECT_EQ(Open(), (std::vector<std::string>{"FactorySpot1", "PalmSpot2", "HutSpot8"}))
      << "the hut was paid into, so it stays in view beside the two cheapest";
  // What is left after the stored 20, so the hut's full price is 320.
  EXPECT_EQ(world.Get<SpotController>("Spots/HutSpot8").priceLeft(), 300);
  EXPECT_EQ(ProductionManager::Instance()->builtPalms().size(), 2u)
      << "the starter palm and the one bought before";
}

}  // namespace
}  // namespace island
