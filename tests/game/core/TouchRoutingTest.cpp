// Game start and the road of a touch: receiver -> game manager -> player, then the one touch
// listener; interface elements in front of the receiver, and the tutorial overlay, keep
// their touches to themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/storage/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/ITouchListener.h"
#include "game/ui/TutorialUIController.h"
#include "game/ui/UIController.h"
#include "tests/game/core/CoreSceneText.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"

namespace island {
namespace {

using testing::SceneText;

// A spot or factory stand-in: counts releases and notes whether the player was still moving.
class CountingListener final : public engine::Behaviour, public ITouchListener {
 public:
  std::string_view TypeName() const override { return "CountingListener"; }
  // Reads the player's state at the very moment of the call, which is how a test can tell whether
  // the player was stopped before or after the listener was told. With no game manager or no
  // player set, the release is still counted and the flag stays as it was.
  void OnTouchUp() override {
    ++releases;
    auto* game = GameManager::Instance();
    if (auto* player =
            game ? dynamic_cast<PlayerController*>(game->playerController.get()) : nullptr)
      playerMovingWhenHeard = playerMovingWhenHeard || player->moving();
  }
  int releases = 0;
  // Sticky: one release heard while the player moves keeps it true through later ones.
  bool playerMovingWhenHeard = false;
};

// The canvas: the receiver at the back, a button in the lower left corner, the tutorial on top.
std::string Canvas(bool tutorialShown, bool onlyUntilSeen = false) {
  // Anchors at opposite corners with a zero size delta make an element fill its parent, so the
  // receiver, the in-game screen and the tutorial each span the whole canvas.
  const std::string stretch =
      R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
  // Sibling order decides who gets a touch: later children lie in front, so the button covers the
  // receiver in its 200 by 200 corner and a shown tutorial covers both. The receiver's image is
  // fully transparent but still gives the raycast something to hit. Hint and Hand opt out of
  // raycasts, so a touch on them falls to the overlay. InGame starts inactive so that a test can
  // see the game start show it.
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "TouchReceiver", "components": [)" +
         stretch + R"(, {"type": "Image", "color": "#00000000"},
      {"type": "ClickManager"}]},
    {"name": "InGame", "active": false, "components": [)" +
         stretch + R"(, {"type": "InGameUIController",
      "goldText": "Canvas/InGame/Gold"}], "children": [{"name": "Gold", "components": [{"type": "Label"}]}]},
    {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Tutorial", "active": )" +
         (tutorialShown ? "true" : "false") + R"(, "components": [)" + stretch +
         R"(, {"type": "Image", "color": "#0000004D"}, {"type": "TutorialUIController", "onlyUntilSeen": )" +
         (onlyUntilSeen ? "true" : "false") + R"(}],
      "children": [{"name": "Hint", "components": [{"type": "Label", "raycastTarget": false}]},
                   {"name": "Hand", "components": [{"type": "Image", "raycastTarget": false}],
                    "children": [{"name": "Finger", "active": false}]}]}]})";
}

// Tests drive touches in two ways: game().Handle... calls the game manager directly and skips the
// interface, while Press, Drag and Release go through pointer input, so whatever lies in front on
// the canvas can take them.
class TouchRoutingTest : public ::testing::Test {
 protected:
  void Load(bool tutorialShown = false, bool onlyUntilSeen = false) {
    // CoreManagers(false) leaves out its own InGameUIController because the canvas brings one on
    // InGame.
    world.Load(SceneText::Scene({testing::CoreManagers(false), SceneText::Ground(),
                                 SceneText::Player("Player", {0, 0, 0}),
                                 R"({"name": "Screens", "components": [{"type": "UIController",
                                   "tutoUI": "Canvas/Tutorial", "inGameUI": "Canvas/InGame"}, {"type": "MainManager"}]})",
                                 Canvas(tutorialShown, onlyUntilSeen)}));
    // The scene text does not link the player to the game manager, so it is done by hand, after
    // the load has created both and before the first frame runs.
    GameManager::Instance()->playerController = &player();
    world.Step(5);
  }
  // The scene owns the listener through its new object, so the reference is good only until that
  // object is destroyed or the world restarts.
  CountingListener& Listener(const char* name) {
    return *world.scene().CreateObject(name)->AddComponent<CountingListener>();
  }
  PlayerController& player() { return world.Get<PlayerController>("Player"); }
  GameManager& game() { return *GameManager::Instance(); }
  glm::vec3 position() { return player().transform().position(); }
  // Queues one pointer event and runs one frame to deliver it, so each call also moves the game on
  // by a frame. The finger number tells simultaneous touches apart.
  void Touch(engine::PointerEvent::Type type, glm::vec2 at, int finger = 0) {
    world.scene().input().PushPointer({type, at, finger});
    world.Step();
  }
  void Press(glm::vec2 at, int finger = 0) { Touch(engine::PointerEvent::Type::Down, at, finger); }
  void Drag(glm::vec2 at, int finger = 0) { Touch(engine::PointerEvent::Type::Move, at, finger); }
  void Release(glm::vec2 at, int finger = 0) { Touch(engine::PointerEvent::Type::Up, at, finger); }

  testing::GameWorld world;
};

TEST_F(TouchRoutingTest, StartingTheGameReportsItAndShowsTheInGameScreen) {
  Load();
  EXPECT_TRUE(world.Find("Canvas/InGame").activeSelf());
  EXPECT_EQ(world.Get<engine::Label>("Canvas/InGame/Gold").text(), "20");
  std::ifstream events(world.dataDir() / "events.jsonl");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(events)),
                         std::istreambuf_iterator<char>());
  // The log holds one event per line, so a single newline means the start was reported once
  // although Load ran five frames.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_NE(text.find("\"event\":\"game_started\""), std::string::npos) << text;
  EXPECT_EQ(text.find("level"), std::string::npos) << "the start event carries no level";
}

TEST_F(TouchRoutingTest, TheReleaseStopsThePlayerBeforeTheListenerHearsIt) {
  Load();
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&spot);
  game().HandleTouchDown({500, 500});
  game().HandleDrag({600, 500});
  world.Run(0.2);
  // The listener's flag proves something only if the player really was running just before the
  // release.
  ASSERT_TRUE(player().moving());
  game().HandleTouchUp({600, 500});
  EXPECT_EQ(spot.releases, 1);
  EXPECT_FALSE(spot.playerMovingWhenHeard);
  // Presses and drags never reach the listener; every later release does.
  game().HandleTouchDown({500, 500});
  game().HandleDrag({600, 500});
  EXPECT_EQ(spot.releases, 1);
  game().HandleTouchUp({600, 500});
  EXPECT_EQ(spot.releases, 2);
}

TEST_F(TouchRoutingTest, TheLastRegisteredListenerWinsAndOnlyItCanUnregister) {
  Load();
  CountingListener& factory = Listener("Factory");
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&factory);
  game().RegisterTouchListener(&spot);       // walked on into an overlapping spot
  // The late unregister names a listener that has already been replaced, so it must not clear the
  // spot's registration.
  game().UnRegisterTouchListener(&factory);  // leaving the factory afterwards
  game().HandleTouchUp({0, 0});
  EXPECT_EQ(factory.releases, 0);
  EXPECT_EQ(spot.releases, 1);
  game().UnRegisterTouchListener(&spot);
  game().HandleTouchUp({0, 0});
  EXPECT_EQ(spot.releases, 1);
  EXPECT_EQ(game().listener(), nullptr);
  // Unregistering null, or a listener already removed, must be harmless when nothing is
  // registered.
  game().UnRegisterTouchListener(nullptr);
  game().UnRegisterTouchListener(&spot);
}

TEST_F(TouchRoutingTest, AListenerThatIsGoneHearsNothing) {
  Load();
  engine::GameObject* object = world.scene().CreateObject("Spot");
  game().RegisterTouchListener(object->AddComponent<CountingListener>());
  world.scene().Destroy(object);
  world.Step();
  // Nobody unregistered the spot, so the game manager has to notice by itself that the listener's
  // object is gone.
  EXPECT_EQ(game().listener(), nullptr);
  game().HandleTouchUp({0, 0});  // the sanitizer build catches a call into freed memory
}

TEST_F(TouchRoutingTest, WithoutAPlayerOnlyTheListenerHearsTheRelease) {
  Load();
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&spot);
  // Only the game manager's link is cleared. The player object stays in the scene, which is why
  // player() can still be asked whether it moves.
  game().playerController = nullptr;
  game().HandleTouchDown({500, 500});
  game().HandleDrag({600, 500});
  world.Run(0.3);
  EXPECT_FALSE(player().moving());
  game().HandleTouchUp({600, 500});
  EXPECT_EQ(spot.releases, 1);
}

TEST_F(TouchRoutingTest, TheReceiverForwardsEveryTouchOfTheFinger) {
  Load();
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&spot);
  Press({540, 960});
  Drag({640, 960});  // right: faces -x
  EXPECT_TRUE(player().moving());
  world.Run(0.5);
  // Lifted over the button: the release still goes to the receiver that had the press.
  Drag({100, 100});
  Release({100, 100});
  EXPECT_FALSE(player().moving());
  EXPECT_EQ(spot.releases, 1);
  // Half a second at five units a second is about 2.5 units towards -x. The limit of 2 leaves room
  // for the frame in which the drag to the button steers back the other way.
  EXPECT_LT(position().x, -2.0f);
}

TEST_F(TouchRoutingTest, APressAndReleaseWithoutADragStillReachesTheListener) {
  Load();
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&spot);
  // Even a drag of zero length sets a heading without starting a run, so the position alone would
  // not reveal a stray drag. The yaw is compared as well.
  const float startYaw = player().transform().eulerAngles().y;
  Press({540, 960});
  world.Run(0.5);
  Release({540, 960});
  world.Run(0.5);
  EXPECT_EQ(spot.releases, 1);
  EXPECT_NEAR(glm::length(position()), 0, 1e-3);
  EXPECT_NEAR(player().transform().eulerAngles().y, startYaw, 1e-4);
}

TEST_F(TouchRoutingTest, TouchesOnAButtonNeverReachTheGame) {
  Load();
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&spot);
  // The press lands inside the button's corner and the drag then leaves it for open screen. The
  // whole gesture stays with the button that took the press, so the receiver gets neither the drag
  // nor the release.
  Press({100, 100});
  Drag({400, 600});
  world.Run(0.3);
  Release({400, 600});
  EXPECT_FALSE(player().moving());
  EXPECT_NEAR(glm::length(position()), 0, 1e-3);
  EXPECT_EQ(spot.releases, 0);
}

TEST_F(TouchRoutingTest, ASecondFingerMovesTheCentreAndItsReleaseStopsThePlayer) {
  Load();
  Press({540, 960}, 1);
  Drag({640, 960}, 1);   // right of the centre: faces -x
  Press({800, 400}, 2);  // a second finger: the new centre
  EXPECT_TRUE(player().moving());
  Drag({660, 960}, 1);  // the first finger is now up and to the left of the new centre
  const float yaw = player().transform().eulerAngles().y;
  // From the new centre (800, 400) the first finger at (660, 960) is offset by (-140, 560). The
  // angle atan2(-560, -140) is about -104 degrees, less 90 gives -194, and adding 720 before the
  // modulo brings it to about 166, between left (90) and up (180). Measured from the old centre
  // (540, 960), the same point would be straight right, 270.
  const float expected =
      std::fmod((std::atan2(-560.0f, -140.0f) - 1.5707964f) * 57.29578f + 720.0f, 360.0f);
  EXPECT_NEAR(yaw, expected, 1e-2);
  // The first finger is still down, yet the run ends: any finger's release stops the player, not
  // just that of the one steering.
  Release({800, 400}, 2);
  EXPECT_FALSE(player().moving());
}

TEST_F(TouchRoutingTest, TheTutorialTakesTheFirstTouchThenGetsOutOfTheWay) {
  Load(true);
  CountingListener& spot = Listener("Spot");
  game().RegisterTouchListener(&spot);
  engine::GameObject& overlay = world.Find("Canvas/Tutorial");
  engine::GameObject& hint = world.Find("Canvas/Tutorial/Hint");
  engine::GameObject& hand = world.Find("Canvas/Tutorial/Hand");
  engine::GameObject& finger = world.Find("Canvas/Tutorial/Hand/Finger");

  Press({540, 960});
  // The press hides only the overlay's direct children. The overlay itself has to stay until the
  // release, so that the rest of this touch ends on it and not in the game.
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_FALSE(hand.activeSelf());
  EXPECT_FALSE(finger.activeSelf()) << "grandchildren are left alone";
  Drag({700, 960});
  world.Run(0.3);
  Release({700, 960});
  EXPECT_FALSE(overlay.activeSelf());
  // The release turns the children back on under the now hidden overlay, ready for the next time
  // it is shown.
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_TRUE(hand.activeSelf());
  EXPECT_FALSE(player().moving());
  EXPECT_NEAR(glm::length(position()), 0, 1e-3);
  EXPECT_EQ(spot.releases, 0);

  // With the overlay gone, the same gesture reaches the receiver, steers the player and lets the
  // spot hear its first release.
  Press({540, 960});
  Drag({640, 960});
  world.Run(0.5);
  EXPECT_TRUE(player().moving());
  EXPECT_LT(position().x, -2.0f);
  Release({640, 960});
  EXPECT_EQ(spot.releases, 1);
}

// The tutorial's release stores it as seen; an overlay that shows only until then is gone at
// the next start, so the first drag of that start steers. One without that setting shows at
// every start.
TEST_F(TouchRoutingTest, TheTutorialGoesForGoodOnceSeenWhereTheSceneSaysSo) {
  for (const bool onlyUntilSeen : {true, false}) {
    SCOPED_TRACE(onlyUntilSeen ? "only until seen" : "at every start");
    world.Restart();
    // The stored mark outlives a restart, so it is wiped here. Otherwise the second pass would
    // begin with the tutorial already seen.
    world.preferences().DeleteAll();
    Load(true, onlyUntilSeen);
    EXPECT_TRUE(world.Find("Canvas/Tutorial").activeSelf());
    Press({540, 960});
    Release({540, 960});
    EXPECT_EQ(world.preferences().GetInt("game_tutorial", 0), 1);

    // This restart keeps the preferences, so the second load finds the mark that the release has
    // just stored.
    world.Restart();
    Load(true, onlyUntilSeen);
    EXPECT_EQ(world.Find("Canvas/Tutorial").activeSelf(), !onlyUntilSeen);
    Press({540, 960});
    Drag({640, 960});
    world.Run(0.5);
    // With the setting on, the overlay is gone and the drag reaches the receiver. With it off, the
    // overlay takes the touch again and the player stands still.
    EXPECT_EQ(player().moving(), onlyUntilSeen) << "the first drag of the start";
    Release({640, 960});
  }
}

TEST_F(TouchRoutingTest, ShowingTheTutorialAgainShowsItWhole) {
  Load(true);
  Press({540, 960});
  // The press has hidden Hint and Hand and no release has brought them back. The overlay is still
  // active, so switching it on is not enough: showing it must restore the children too.
  UIController::Instance()->ShowTutoUI(true);
  EXPECT_TRUE(world.Find("Canvas/Tutorial").activeSelf());
  EXPECT_TRUE(world.Find("Canvas/Tutorial/Hint").activeSelf());
  EXPECT_TRUE(world.Find("Canvas/Tutorial/Hand").activeSelf());
}

}  // namespace
}  // namespace island
