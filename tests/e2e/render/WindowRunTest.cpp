// The window's events reaching the game, and a game played with the mouse alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "OffscreenGame.h"
#include "app/GameSession.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/RunLoop.h"
#include "engine/platform/WindowInput.h"
#include "game/characters/PlayerController.h"
#include "game/progress/UserManager.h"
#include "game/world/SpotController.h"

namespace island::test {
namespace {

using engine::PointerEvent;
using engine::WindowEvent;
using engine::WindowEventType;

// Remembers the focus changes the behaviours are told about.
class FocusProbe final : public engine::Behaviour {
 public:
  std::string_view TypeName() const override { return "FocusProbe"; }
  void OnAppFocus(bool focused) override { seen.push_back(focused); }
  // One entry per call, in order, so a test that compares the whole vector also catches a notice
  // sent twice.
  std::vector<bool> seen;
};

// Remembers what the app's life cycle told the behaviours.
class PauseProbe final : public engine::Behaviour {
 public:
  std::string_view TypeName() const override { return "PauseProbe"; }
  void OnAppPause(bool paused) override { seen.push_back(paused); }
  void OnLowMemory() override { ++lowMemory; }
  std::vector<bool> seen;
  int lowMemory = 0;
};

// Sets the type and the position and leaves the other fields at their defaults, so an event counts
// as the mouse unless Finger marks it as a touch. Plain builds on it too, for events whose
// position does not matter.
WindowEvent Mouse(WindowEventType type, glm::vec2 at) {
  WindowEvent e;
  e.type = type;
  e.position = at;
  return e;
}
// The id stands for whatever number the device gives a finger. The tests pass large and unordered
// ones such as 900 and 77 to show that the game sees small numbers instead.
WindowEvent Finger(WindowEventType type, int64_t id, glm::vec2 at) {
  WindowEvent e = Mouse(type, at);
  e.touch = true;
  e.pointerId = id;
  return e;
}
WindowEvent Plain(WindowEventType type) { return Mouse(type, {}); }
// Builds presses and held-key repeats; no key release is sent in these tests.
WindowEvent Key(int32_t code, bool repeat = false) {
  WindowEvent e = Plain(WindowEventType::KeyDown);
  e.keycode = code;
  e.repeat = repeat;
  return e;
}

// What one event in the scene's input queue must look like. The pointer is the number WindowInput
// gives out, 0 for the mouse and 1 upwards for fingers, not the device's id.
struct Expected {
  PointerEvent::Type type;
  int pointer;
  glm::vec2 at;
};

// The events go to WindowInput in a single batch. An empty expected list means that none of them
// may reach the scene.
struct PointerCase {
  const char* name;
  std::vector<WindowEvent> events;
  std::vector<Expected> expected;
};

TEST(WindowRunTest, MouseAndFingersBecomePointerEvents) {
  using T = WindowEventType;
  using P = PointerEvent::Type;
  // In the finger case 900 becomes 1 and 77 becomes 2; lifting 900 frees 1, which finger 5 then
  // takes while 77 stays 2. In the focus case the made-up releases carry the last known positions,
  // so the mouse ends at (7, 8) where it was dragged and not at (1, 1) where it was pressed, and
  // the real release that follows adds nothing.
  const std::vector<PointerCase> cases = {
      {"mouse press, drag, release",
       {Mouse(T::PointerDown, {10, 20}), Mouse(T::PointerMove, {15, 25}),
        Mouse(T::PointerUp, {16, 26})},
       {{P::Down, 0, {10, 20}}, {P::Move, 0, {15, 25}}, {P::Up, 0, {16, 26}}}},
      {"a release or move without a press is nobody's gesture",
       {Mouse(T::PointerMove, {1, 1}), Mouse(T::PointerUp, {2, 2})},
       {}},
      {"a second press before the release is dropped",
       {Mouse(T::PointerDown, {1, 1}), Mouse(T::PointerDown, {5, 5}), Mouse(T::PointerUp, {6, 6})},
       {{P::Down, 0, {1, 1}}, {P::Up, 0, {6, 6}}}},
      {"fingers are numbered from 1 and a lifted finger's number is reused",
       {Finger(T::PointerDown, 900, {1, 1}), Finger(T::PointerDown, 77, {2, 2}),
        Finger(T::PointerUp, 900, {3, 3}), Finger(T::PointerDown, 5, {4, 4}),
        Finger(T::PointerMove, 77, {5, 5})},
       {{P::Down, 1, {1, 1}},
        {P::Down, 2, {2, 2}},
        {P::Up, 1, {3, 3}},
        {P::Down, 1, {4, 4}},
        {P::Move, 2, {5, 5}}}},
      {"an unknown finger's move and release are dropped",
       {Finger(T::PointerMove, 3, {1, 1}), Finger(T::PointerUp, 3, {1, 1})},
       {}},
      {"losing the focus ends held gestures where they were",
       {Mouse(T::PointerDown, {1, 1}), Mouse(T::PointerMove, {7, 8}),
        Finger(T::PointerDown, 4, {9, 9}), Plain(T::FocusLost), Mouse(T::PointerUp, {7, 8})},
       {{P::Down, 0, {1, 1}},
        {P::Move, 0, {7, 8}},
        {P::Down, 1, {9, 9}},
        {P::Up, 0, {7, 8}},
        {P::Up, 1, {9, 9}}}},
      {"a minimised window takes no touches",
       {Plain(T::Minimised), Mouse(T::PointerDown, {1, 1}), Plain(T::Restored),
        Mouse(T::PointerDown, {2, 2})},
       {{P::Down, 0, {2, 2}}}},
  };
  for (const PointerCase& c : cases) {
    // A new scene and a new WindowInput for each case, because held pointers and the paused state
    // outlive a Handle call: the focus case ends paused, and the minimise case ends with the
    // button still down.
    engine::Scene scene;
    engine::WindowInput run(scene);
    run.Handle(c.events);
    const auto& got = scene.input().pointerEvents();
    // The sizes must agree before the loop, which uses the index of a received event to read the
    // expected list; an extra event would otherwise read past its end.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.expected[i].type) << c.name << " #" << i;
      EXPECT_EQ(got[i].pointerId, c.expected[i].pointer) << c.name << " #" << i;
      EXPECT_EQ(got[i].position, c.expected[i].at) << c.name << " #" << i;
    }
  }
}

TEST(WindowRunTest, KeysFocusMinimiseAndQuit) {
  engine::Scene scene;
  FocusProbe* probe = scene.CreateObject("probe")->AddComponent<FocusProbe>();
  engine::WindowInput run(scene);
  run.Handle(std::vector<WindowEvent>{Key('a'), Key('a', true), Key(SDLK_SPACE)});
  EXPECT_TRUE(scene.input().GetKeyDown('a'));
  EXPECT_TRUE(scene.input().GetKeyDown(SDLK_SPACE));
  // Ends the frame so that the first press of 'a' is forgotten. Without this the check below would
  // still see that press and could say nothing about the repeat.
  scene.input().EndFrame();
  run.Handle(std::vector<WindowEvent>{Key('a', true)});
  EXPECT_FALSE(scene.input().GetKeyDown('a')) << "a held key's repeats are not new presses";

  run.Handle(std::vector<WindowEvent>{Plain(WindowEventType::FocusLost)});
  EXPECT_TRUE(run.paused()) << "a desktop window without the focus is in the background";
  run.Handle(std::vector<WindowEvent>{Plain(WindowEventType::FocusGained)});
  EXPECT_FALSE(run.paused());
  // Exactly two entries: losing and regaining the focus are each reported once.
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));

  EXPECT_FALSE(run.paused());
  run.Handle(std::vector<WindowEvent>{Plain(WindowEventType::Minimised)});
  EXPECT_TRUE(run.paused());
  // 'b' has not been pressed before in this test, so a false answer can only come from the key
  // being dropped while minimised.
  run.Handle(std::vector<WindowEvent>{Key('b')});
  EXPECT_FALSE(scene.input().GetKeyDown('b'));
  // Restoring is enough to resume here because the focus was regained earlier; the sound test
  // below covers a window restored without it.
  run.Handle(std::vector<WindowEvent>{Plain(WindowEventType::Restored)});
  EXPECT_FALSE(run.paused());

  // A resize lays the screen out at its new size at once; one without a size changes nothing.
  WindowEvent resized = Plain(WindowEventType::Resized);
  resized.size = {1920, 1080};
  run.Handle(std::vector<WindowEvent>{resized});
  EXPECT_EQ(scene.input().screenSize(), glm::ivec2(1920, 1080));

  EXPECT_FALSE(run.quitRequested());
  // The resize without a size and the quit share a batch, which also shows that ignoring the first
  // does not hold back the second.
  run.Handle(
      std::vector<WindowEvent>{Plain(WindowEventType::Resized), Plain(WindowEventType::Quit)});
  EXPECT_EQ(scene.input().screenSize(), glm::ivec2(1920, 1080));
  EXPECT_TRUE(run.quitRequested());
}

TEST(WindowRunTest, SoundHoldsWhileTheWindowIsMinimisedOrWithoutTheFocus) {
  engine::Scene scene;
  engine::AudioMixer& mixer = scene.Service<engine::AudioSystem>().mixer();
  engine::WindowInput run(scene);
  struct Step {
    WindowEventType event;
    bool paused;
  };
  // The steps share one WindowInput, so state builds up from row to row. After the third and
  // fourth rows the window is both minimised and unfocused; restoring clears one reason to pause,
  // and the sound starts again when the focus clears the other.
  const Step steps[] = {{WindowEventType::FocusLost, true},   {WindowEventType::FocusGained, false},
                        {WindowEventType::Minimised, true},   {WindowEventType::FocusLost, true},
                        {WindowEventType::Restored, true},  // back, but still without the focus
                        {WindowEventType::FocusGained, false}};
  for (const Step& step : steps) {
    run.Handle(std::vector<WindowEvent>{Plain(step.event)});
    // The mixer is asked as well as WindowInput, to prove that the pause travels through the scene
    // to the sound.
    EXPECT_EQ(mixer.paused(), step.paused) << static_cast<int>(step.event);
    EXPECT_EQ(run.paused(), step.paused);
  }
}

// Size in bytes of the log beside the store's file. file_size reports an error through ec and then
// returns a huge value, so a missing log has to be turned into 0 here; 0 therefore means either no
// log or an empty one.
std::uintmax_t WalSize(const GameSession& session) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(session.dataDir() / "progress.db-wal", ec);
  return ec ? 0 : size;
}

// Going to the background saves (the store's log is folded into its file), holds the haptics
// and the time, drops the touches; coming back carries on where the game was.
TEST(WindowRunTest, TheBackgroundSavesAndPausesAndTheGameGoesOnAfter) {
  auto session = OffscreenGame::NewSession();
  engine::Scene& scene = session->scene();
  PauseProbe* probe = scene.CreateObject("probe")->AddComponent<PauseProbe>();
  engine::WindowInput run(scene);
  OffscreenGame::Run(*session, 0.5);
  UserManager::Instance()->AddGoldNuggets(3);
  // Also guards the zero checks below: a wrong path would give 0 at any time and make them pass
  // for nothing.
  ASSERT_GT(WalSize(*session), 0u) << "the gain is committed to the store's log first";

  // A phone says it twice (will and did enter the background); a desktop minimises and
  // unfocuses. Either way the behaviours hear it once.
  for (WindowEventType first : {WindowEventType::EnteringBackground, WindowEventType::FocusLost}) {
    SCOPED_TRACE(int(first));
    // Each round compares the notices of that round alone.
    probe->seen.clear();
    UserManager::Instance()->AddGoldNuggets(1);
    // Read after the gain above, so that gain's own pulse is not counted against the background.
    const int pulses = session->hapticPulses();
    run.Handle(std::vector<WindowEvent>{Plain(first), Plain(WindowEventType::Minimised)});
    ASSERT_TRUE(run.paused());
    EXPECT_EQ(probe->seen, std::vector<bool>{true});
    EXPECT_TRUE(scene.appPaused());
    EXPECT_EQ(WalSize(*session), 0u) << "saved: everything is in the store's main file";
    // Comes after the log check, since a gain writes to the log again. It is also part of the
    // final sum, which shows that gold gained while paused is kept.
    UserManager::Instance()->AddGoldNuggets(1);
    EXPECT_EQ(session->hapticPulses(), pulses) << "no pulse is felt in the background";
    run.Handle(std::vector<WindowEvent>{Mouse(WindowEventType::PointerDown, {270, 480})});
    EXPECT_TRUE(scene.input().pointerEvents().empty()) << "touches in the background go nowhere";

    // Both events are sent so that either way of leaving is undone in full, whether or not the
    // focus was lost.
    run.Handle(std::vector<WindowEvent>{Plain(WindowEventType::Restored),
                                        Plain(WindowEventType::FocusGained)});
    EXPECT_FALSE(run.paused());
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
    // If the time were still held after resuming, the difference below would be 0 instead of 0.5.
    const double before = scene.time().time;
    OffscreenGame::Run(*session, 0.5);
    EXPECT_NEAR(scene.time().time - before, 0.5, 1e-3) << "time goes on from where it stopped";
    UserManager::Instance()->AddGoldNuggets(1);
    // One more pulse and not two: the pulse held back in the background is dropped, not played
    // late.
    EXPECT_EQ(session->hapticPulses(), pulses + 1) << "pulses are felt again";
    UserManager::Instance()->AddGoldNuggets(-1);
    // Spending gold gives no pulse, so the count stays where the gain left it.
    EXPECT_EQ(session->hapticPulses(), pulses + 1);
    UserManager::Instance()->AddGoldNuggets(-2);
    // Every unit was kept: 20 + 3, then (1 + 1 + 1 - 1 - 2) a round.
  }
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 23);
  run.Handle(std::vector<WindowEvent>{Plain(WindowEventType::LowMemory)});
  EXPECT_EQ(probe->lowMemory, 1);
}

// Fingers are not told apart on their way to the game: a second finger's press moves the
// touch-down point the first finger steers from, and its release stops the player.
TEST(WindowRunTest, ASecondFingerMovesTheTouchDownPointAndItsReleaseStopsThePlayer) {
  auto session = OffscreenGame::NewSession();
  engine::Scene& scene = session->scene();
  engine::WindowInput run(scene);
  // Hands over all the events first and then plays n frames, so the events count from the first of
  // those frames and the rest give the player time to react.
  auto frames = [&](std::vector<WindowEvent> events, int n = 1) {
    run.Handle(events);
    for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
  };
  const glm::vec2 centre = glm::vec2(OffscreenGame::kScreen) * 0.5f;
  frames({Finger(WindowEventType::PointerDown, 7, centre)});  // the tutorial takes this touch
  frames({Finger(WindowEventType::PointerUp, 7, centre)}, 10);
  engine::GameObject* playerObject = scene.FindWithTag("Player");
  ASSERT_NE(playerObject, nullptr);
  PlayerController* player = playerObject->GetComponent<PlayerController>();
  // Brings the yaw into 0 to 360 so that equal directions compare equal: -90 becomes 270, and 90
  // becomes 450 and then 90 again.
  auto heading = [&] {
    const float y = std::fmod(playerObject->transform().eulerAngles().y + 360.0f, 360.0f);
    return y;
  };

  // Finger one steers to the right of where it went down.
  frames({Finger(WindowEventType::PointerDown, 11, centre)});
  frames({Finger(WindowEventType::PointerMove, 11, centre + glm::vec2(100, 0))}, 5);
  ASSERT_TRUE(player->moving());
  EXPECT_NEAR(heading(), 270.0f, 1.0f);
  // Finger two goes down further right: finger one is now left of the touch-down point.
  frames({Finger(WindowEventType::PointerDown, 12, centre + glm::vec2(200, 0))});
  // Finger one is now at (100, 1) from the centre and the touch-down point at (200, 0), an offset
  // of (-100, 1). That is about 0.6 degrees off straight left, inside the 1 degree allowed below.
  frames({Finger(WindowEventType::PointerMove, 11, centre + glm::vec2(100, 1))}, 5);
  EXPECT_TRUE(player->moving());
  EXPECT_NEAR(heading(), 90.0f, 1.0f);
  // Finger two lifts: the player stops though finger one is still down.
  frames({Finger(WindowEventType::PointerUp, 12, centre + glm::vec2(200, 0))}, 5);
  EXPECT_FALSE(player->moving());
  // The position is kept as well as the flag, so a player who slides on while claiming to stand
  // still would be noticed.
  const glm::vec3 stoppedAt = playerObject->transform().position();
  frames({Finger(WindowEventType::PointerMove, 11, centre + glm::vec2(150, 0))}, 10);
  EXPECT_FALSE(player->moving()) << "the first finger's drags no longer steer";
  EXPECT_LT(glm::distance(playerObject->transform().position(), stoppedAt), 0.01f);
  frames({Finger(WindowEventType::PointerUp, 11, centre + glm::vec2(150, 0))});
}

TEST(WindowRunTest, FrameTimeFollowsRealTimeWithinLimits) {
  const struct {
    double real;
    float game;
  } cases[] = {{1.0 / 60.0, 1.0f / 60.0f},
               {0.1, 0.1f},
               {0.5, 0.1f},
               {3600.0, 0.1f},
               {0.0, 0.0f},
               {-0.2, 0.0f},
               {std::nan(""), 0.0f}};
  // Up to 0.1 s the real time passes unchanged; an hour's gap still gives one step of 0.1 s.
  // Negative time and NaN give 0, so the clock cannot run backwards and a NaN cannot spread into
  // the summed game time.
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(engine::FrameClock::GameStep(c.real), c.game) << c.real;
}

// SDL mouse events in window coordinates (from the top-left), as a desktop sends them.
void PushMouse(Uint32 type, glm::vec2 windowAt) {
  // SDL_Event is a union, so motion and button events must be filled through their own members. A
  // motion also has to say that the left button is held, or it would describe a plain hover.
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = int(windowAt.x);
    e.motion.y = int(windowAt.y);
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(windowAt.x);
    e.button.y = int(windowAt.y);
  }
  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on failure.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(WindowRunTest, MousePlaysFromTheFirstTouchToTheFirstPurchase) {
  SKIP_WITHOUT_GL();
  auto session = OffscreenGame::NewSession();
  engine::Scene& scene = session->scene();
  engine::SdlWindow& window = *OffscreenGame::Window();
  engine::WindowInput run(scene);
  std::vector<WindowEvent> events;
  // Takes the steps in the order the game depends on: collect the window's events, turn them into
  // input, set the screen size in pixels, then step. The list is emptied first so that no event is
  // handed over twice.
  auto frame = [&] {
    events.clear();
    window.PollEvents(events);
    run.Handle(events);
    scene.input().SetScreenSize(window.DrawableSize());
    session->Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 30; ++i) frame();
  ASSERT_EQ(UserManager::Instance()->GetGoldNuggets(), 20)
      << "a fresh device starts with its welcome gold";
  engine::GameObject* spotObject = scene.Find("Spots/PalmSpot0");
  ASSERT_NE(spotObject, nullptr);
  // Read from the spot itself, because ownership is looked up by type and index at the end and not
  // by the object's name.
  const int spotIndex = spotObject->GetComponent<SpotController>()->index();
  const glm::vec3 spot = spotObject->transform().position();
  engine::GameObject* player = scene.FindWithTag("Player");
  ASSERT_NE(player, nullptr);

  // A click anywhere takes the tutorial away.
  const glm::vec2 centre = glm::vec2(window.WindowSize()) * 0.5f;
  PushMouse(SDL_MOUSEBUTTONDOWN, centre);
  frame();
  PushMouse(SDL_MOUSEBUTTONUP, centre);
  frame();
  // Press, drag towards the spot as seen on screen, hold until the player stands on it (the
  // screen's perspective bends the heading a little, so "on it" is well inside its 2.6 plate).
  PushMouse(SDL_MOUSEBUTTONDOWN, centre);
  frame();
  engine::Camera* camera = engine::Camera::Main(scene);
  ASSERT_NE(camera, nullptr);
  const glm::vec2 screen(window.DrawableSize());
  const glm::vec3 from = camera->WorldToScreenPoint(player->transform().position(), screen);
  const glm::vec3 to = camera->WorldToScreenPoint(spot, screen);
  // Just the direction is used, so it does not matter that it is worked out in pixels while the
  // mouse moves in window units. A spot 40 right of the player and 30 above gives (40, -30),
  // normalised to (0.8, -0.6), and the drag below ends 64 right of the centre and 48 above it.
  const glm::vec2 towards =
      glm::normalize(glm::vec2(to.x - from.x, from.y - to.y));  // window y grows downwards
  // One motion is enough: the loop below sends no more, and the player keeps walking while the
  // button is held.
  PushMouse(SDL_MOUSEMOTION, centre + towards * 80.0f);
  double walked = 0.0;
  auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
  // Height is left out of the distance, as the spot's origin and the player's need not be level.
  // The limit of 5 game seconds, 300 frames, ends the loop if the player is blocked or heads the
  // wrong way.
  while (glm::distance(flat(player->transform().position()), flat(spot)) > 0.9f && walked < 5.0) {
    frame();
    walked += 1.0 / 60.0;
  }
  ASSERT_LT(walked, 5.0) << "the player never reached the spot";
  PushMouse(SDL_MOUSEBUTTONUP, centre + towards * 80.0f);
  // One game second standing on the spot with the button released, for the payment to go through.
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 10) << "the palm spot costs 10 of the 20";
  EXPECT_TRUE(UserManager::Instance()->HasSpot(SpotType::Coconut, spotIndex));
}

}  // namespace
}  // namespace island::test
