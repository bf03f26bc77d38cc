/*
 * Opens a real SdlWindow on SDL's offscreen driver and checks what it reports about its size,
 * context and input. The input tests build SDL_Event values by hand, push them into SDL's own
 * queue and compare what PollEvents makes of them. That queue is shared state, so the fixture
 * empties it once after opening, and each later poll then shows what the test itself caused. One
 * window may be open at a time, so a test that opens another must first release the fixture's.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestWindow.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SoftwareGlDriver.h"
#include "tests/support/TestContext.h"

namespace engine {
namespace {

// Each test opens its own offscreen window; without the offscreen driver they skip.
class SdlWindowTest : public ::testing::Test {
 protected:
  // A fatal assertion or a skip here returns at once, and GoogleTest then leaves the test body
  // out, so bodies can use window_ without a null check.
  void SetUp() override {
    SoftwareGlDriver::KeepLoaded();
    WindowOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.gles = test::TestWantsGles();
    std::string error;
    WindowError kind = WindowError::None;
    window_ = SdlWindow::Open(options, &error, &kind);
    if (!window_) {
      // Just these two kinds count as a machine that cannot run the test; a failure of another
      // kind fails it instead of being skipped.
      ASSERT_TRUE(kind == WindowError::VideoUnavailable || kind == WindowError::ContextUnavailable)
          << error;
      GTEST_SKIP() << "no offscreen OpenGL: " << error;
    }
    std::vector<WindowEvent> startup;
    window_->PollEvents(startup);  // whatever the driver sends on opening
  }

  // Pushes one event and returns everything the next poll yields. An empty result means the window
  // swallowed the event. SDL_PushEvent takes a non-const pointer, hence the copy, and returns 1
  // when the event was queued, 0 when a filter dropped it.
  std::vector<WindowEvent> After(const SDL_Event& e) {
    SDL_Event copy = e;
    EXPECT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    std::vector<WindowEvent> out;
    window_->PollEvents(out);
    return out;
  }

  // Finds the ID through the GL context, so the window's context must be current on this thread.
  uint32_t WindowId() const { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

  // GoogleTest builds a new fixture for each test, so the window closes with it and the next SetUp
  // can open its own.
  std::unique_ptr<SdlWindow> window_;
};

// SetUp sets no size, so 540 x 960 is the default of WindowOptions. Window and drawable sizes
// agree here, so one mouse unit is one pixel in the pointer test.
TEST_F(SdlWindowTest, OpensOffscreenAtThePortraitSize) {
  EXPECT_EQ(window_->DrawableSize(), glm::ivec2(540, 960));
  EXPECT_EQ(window_->WindowSize(), glm::ivec2(540, 960));
  EXPECT_TRUE(window_->IsOffscreen());
  EXPECT_EQ(window_->VideoDriver(), "offscreen");
  // The context asked for is the context given: GLES when asked, else a desktop core profile.
  EXPECT_EQ(window_->IsGles(), test::TestWantsGles());
  EXPECT_NE(window_->GlDescription().find(test::TestWantsGles() ? "OpenGL ES 3." : "Core"),
            std::string::npos)
      << window_->GlDescription();
  // The pacing of a window run needs a rate; a display that does not say gives 0, never junk.
  EXPECT_GE(window_->RefreshRate(), 0);
}

TEST_F(SdlWindowTest, OnlyOneWindowAtATime) {
  std::string error;
  WindowError kind = WindowError::None;
  EXPECT_EQ(SdlWindow::Open(WindowOptions{}, &error, &kind), nullptr);
  EXPECT_EQ(kind, WindowError::AlreadyOpen);
  EXPECT_FALSE(error.empty());
  // Closing the first lets a new one open.
  window_.reset();
  WindowOptions options;
  options.offscreen = true;
  window_ = SdlWindow::Open(options, &error, &kind);
  EXPECT_NE(window_, nullptr) << error;
}

TEST_F(SdlWindowTest, ABadSizeIsRefused) {
  // Without this, Open would fail with AlreadyOpen and the size would not be what is tested.
  window_.reset();
  WindowOptions options;
  options.offscreen = true;
  // The height keeps its default, which is why the message is expected to contain "0x960".
  options.width = 0;
  std::string error;
  WindowError kind = WindowError::None;
  EXPECT_EQ(SdlWindow::Open(options, &error, &kind), nullptr);
  EXPECT_EQ(kind, WindowError::WindowFailed);
  EXPECT_NE(error.find("0x960"), std::string::npos) << error;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event Motion(int x, int y, Uint32 state, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  e.motion.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top-left, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// A mouse position is moved to the pixel's centre and flipped: y 20 becomes 960 - 20 - 0.5 =
// 939.5. A finger's fraction is scaled with no half pixel: (0.25, 0.5) becomes 0.25 * 540 = 135
// and (1 - 0.5) * 960 = 480.
TEST_F(SdlWindowTest, PointerEventsArriveInDrawablePixelsFromTheBottomLeft) {
  using T = WindowEventType;
  struct Case {
    const char* what;
    SDL_Event event;
    std::vector<WindowEvent> expected;
  };
  auto pointer = [](T type, float x, float y, bool touch = false, int64_t id = 0) {
    WindowEvent e;
    e.type = type;
    e.position = {x, y};
    e.touch = touch;
    e.pointerId = id;
    return e;
  };
  // SDL can send a mouse event made from a touch beside the finger event itself; dropping the
  // former keeps one tap from counting twice.
  const Case cases[] = {
      {"left press near the top-left",
       Mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
       {pointer(T::PointerDown, 10.5f, 939.5f)}},
      {"left release at the bottom-right",
       Mouse(SDL_MOUSEBUTTONUP, 539, 959),
       {pointer(T::PointerUp, 539.5f, 0.5f)}},
      {"right button is not a pointer", Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT), {}},
      {"drag with the left button",
       Motion(100, 200, SDL_BUTTON_LMASK),
       {pointer(T::PointerMove, 100.5f, 759.5f)}},
      {"hover without a button", Motion(100, 200, 0), {}},
      {"mouse made up from a touch",
       Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
       {}},
      {"finger down",
       Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f),
       {pointer(T::PointerDown, 135.0f, 480.0f, true, 7)}},
      {"finger moves",
       Finger(SDL_FINGERMOTION, 7, 0.5f, 0.0f),
       {pointer(T::PointerMove, 270.0f, 960.0f, true, 7)}},
      {"second finger up",
       Finger(SDL_FINGERUP, 8, 1.0f, 1.0f),
       {pointer(T::PointerUp, 540.0f, 0.0f, true, 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Event e = c.event;
    // SDL_Event is a union, so the ID is written only through the member that fits the type;
    // finger events are left alone.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
      e.button.windowID = WindowId();
    if (e.type == SDL_MOUSEMOTION) e.motion.windowID = WindowId();
    const auto got = After(e);
    // Fatal, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.expected[i].type);
      EXPECT_FLOAT_EQ(got[i].position.x, c.expected[i].position.x);
      EXPECT_FLOAT_EQ(got[i].position.y, c.expected[i].position.y);
      EXPECT_EQ(got[i].touch, c.expected[i].touch);
      EXPECT_EQ(got[i].pointerId, c.expected[i].pointerId);
    }
  }
}

// The order of the results counts too: escape must give KeyDown before Quit. Quit is merely
// reported, so the same window goes on serving the cases after it.
TEST_F(SdlWindowTest, KeysWindowAndAppEventsBecomePlainEvents) {
  using T = WindowEventType;
  auto window = [&](Uint8 what, uint32_t id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = id;
    return e;
  };
  struct Case {
    const char* what;
    SDL_Event event;
    std::vector<T> expected;
  };
  // Window events are matched by ID: the real one gets through, while self + 100 stands for some
  // other window and yields nothing.
  const uint32_t self = WindowId();
  const Case cases[] = {
      {"escape leaves", KeyDown(SDLK_ESCAPE), {T::KeyDown, T::Quit}},
      {"a held escape leaves once", KeyDown(SDLK_ESCAPE, true), {T::KeyDown}},
      {"the phone's back key leaves", KeyDown(SDLK_AC_BACK), {T::KeyDown, T::Quit}},
      {"a letter", KeyDown(SDLK_a), {T::KeyDown}},
      {"quit", Plain(SDL_QUIT), {T::Quit}},
      {"close button", window(SDL_WINDOWEVENT_CLOSE, self), {T::Quit}},
      {"another window's close", window(SDL_WINDOWEVENT_CLOSE, self + 100), {}},
      {"focus gained", window(SDL_WINDOWEVENT_FOCUS_GAINED, self), {T::FocusGained}},
      {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST, self), {T::FocusLost}},
      {"minimised", window(SDL_WINDOWEVENT_MINIMIZED, self), {T::Minimised}},
      {"restored", window(SDL_WINDOWEVENT_RESTORED, self), {T::Restored}},
      {"app to the background", Plain(SDL_APP_DIDENTERBACKGROUND), {T::Minimised}},
      {"app back", Plain(SDL_APP_DIDENTERFOREGROUND), {T::Restored}},
      {"app about to leave", Plain(SDL_APP_WILLENTERBACKGROUND), {T::EnteringBackground}},
      {"app about to return", Plain(SDL_APP_WILLENTERFOREGROUND), {}},
      {"low memory", Plain(SDL_APP_LOWMEMORY), {T::LowMemory}},
      {"the system ends the app", Plain(SDL_APP_TERMINATING), {T::Quit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = After(c.event);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].type, c.expected[i]);
  }
  // A letter has no Key value of its own, so it arrives as Other and is told apart by its keycode;
  // space does have one.
  const auto letter = After(KeyDown(SDLK_a));
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_EQ(letter[0].key, Key::Other);
  EXPECT_EQ(letter[0].keycode, SDLK_a);
  EXPECT_EQ(After(KeyDown(SDLK_SPACE))[0].key, Key::Space);
  EXPECT_TRUE(After(KeyDown(SDLK_RETURN, true))[0].repeat);
}

TEST_F(SdlWindowTest, ResizingReportsTheNewDrawableSize) {
  window_->SetSize(300, 500);
  std::vector<WindowEvent> events;
  window_->PollEvents(events);
  EXPECT_EQ(window_->DrawableSize(), glm::ivec2(300, 500));
  // Other events may come along with the resize, so the loop looks for at least one Resized and
  // checks the size in each it finds.
  bool resized = false;
  for (const WindowEvent& e : events) {
    if (e.type == WindowEventType::Resized) {
      resized = true;
      EXPECT_EQ(e.size, glm::ivec2(300, 500));
    }
  }
  EXPECT_TRUE(resized);
}

}  // namespace
}  // namespace engine
