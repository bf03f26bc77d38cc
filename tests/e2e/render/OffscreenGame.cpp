/*
 * Holds one window, renderer, rig set and scene view in file-level variables and drives them for
 * the rendering tests. Open builds them through Reopen the first time, and later calls return at
 * once. A test then makes a session, advances it with Run in fixed steps, and calls Draw, which
 * renders the scene through the shared view and reads the frame back as a PixelBuffer. The free
 * functions at the end measure such pictures in coordinates counted from the bottom-left. Draw
 * uses the view and renderer unchecked, so a test must first have opened them successfully.
 */
#include "OffscreenGame.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/ImageDecoder.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareGlDriver.h"
#include "game/art/CharacterRigs.h"
#include "game/art/IslandArt.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestContext.h"

namespace island::test {
namespace {

std::unique_ptr<engine::SdlWindow> window;
std::unique_ptr<engine::Renderer> renderer;
std::unique_ptr<island::CharacterRigs> rigs;
std::unique_ptr<engine::SceneView> view;
std::string unavailable;
// Set as soon as an attempt to open begins, not when it succeeds, so a machine without a GL
// context is tried once and later Open calls leave the recorded reason alone.
bool opened = false;

// Every test program closes its window before the GL driver goes away.
struct CloseAtExit : ::testing::Environment {
  void TearDown() override {
    // The view goes before the renderer it was built on, and the window goes last because the GL
    // context the others use belongs to it.
    view.reset();
    rigs.reset();
    renderer.reset();
    window.reset();
  }
};
// Registration has to happen before RUN_ALL_TESTS, hence a static initialiser. GoogleTest takes
// ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const closer =
    ::testing::AddGlobalTestEnvironment(new CloseAtExit);

}  // namespace

void OffscreenGame::Open(glm::ivec2 surface) {
  // A later call's `surface` is ignored once an attempt was made; only Reopen changes it.
  if (opened) return;
  Reopen(engine::test::TestWantsGles(), surface);
}

void OffscreenGame::Reopen(bool gles, glm::ivec2 surface) {
  view.reset();
  renderer.reset();
  window.reset();
  unavailable.clear();
  opened = true;
  engine::SoftwareGlDriver::KeepLoaded();
  engine::WindowOptions options;
  options.offscreen = true;
  options.vsync = false;
  options.gles = gles;
  options.width = surface.x;
  options.height = surface.y;
  std::string error;
  engine::WindowError kind = engine::WindowError::None;
  window = engine::SdlWindow::Open(options, &error, &kind);
  if (!window) {
    // Lacking a video device or GL context is a property of the machine, so the reason is stored
    // and View() stays null, which makes SKIP_WITHOUT_GL skip. Other errors fail the test below.
    if (kind == engine::WindowError::VideoUnavailable ||
        kind == engine::WindowError::ContextUnavailable) {
      unavailable = error;
      return;
    }
    FAIL() << "cannot open the test window: " << error;
  }
  renderer = std::make_unique<engine::Renderer>();
  engine::Renderer::Options rendererOptions;
  rendererOptions.countGpuWork = true;
  if (!renderer->Init(rendererOptions, &error)) FAIL() << "renderer: " << error;
  view = std::make_unique<engine::SceneView>(*renderer);
  // The looks are registered before the view is initialised, and a failed registration skips Init,
  // so `error` still holds the message of the step that failed.
  if (!island::RegisterIslandArt(*renderer, view->Looks(), &error) || !view->Init(&error))
    FAIL() << "scene view: " << error;
  // Characters are drawn as the game draws them: posed rigs.
  rigs = std::make_unique<island::CharacterRigs>(GameSession::AssetDir() / "clips");
  rigs->Install(*renderer, view->World());
}

const std::string& OffscreenGame::Unavailable() { return unavailable; }
engine::SdlWindow* OffscreenGame::Window() { return window.get(); }
engine::Renderer* OffscreenGame::Renderer() { return renderer.get(); }
engine::SceneView* OffscreenGame::View() { return view.get(); }

std::filesystem::path OffscreenGame::TempDir(const std::string& stem) {
  // Sessions and runs of the program keep using their directory until the test ends, so each
  // lives as long as the test program and goes with it; a run leaves nothing in /tmp behind.
  static std::vector<std::unique_ptr<engine::test::TempDir>> made;
  made.push_back(std::make_unique<engine::test::TempDir>());
  // Each call makes its own parent directory, so two calls with the same stem never share files.
  const auto dir = made.back()->path() / stem;
  std::filesystem::create_directories(dir);
  return dir;
}

std::unique_ptr<GameSession> OffscreenGame::NewSession(IslandOptions options) {
  // A directory chosen by the caller is kept, which lets a test store preferences there before the
  // session starts. The screen size below is overwritten in either case.
  if (options.dataDir.empty()) options.dataDir = TempDir("island-render-test").string();
  options.screenWidth = kScreen.x;
  options.screenHeight = kScreen.y;
  return std::make_unique<GameSession>(options, true);
}

void OffscreenGame::Run(GameSession& session, double seconds) {
  const float dt = 1.0f / 60.0f;
  // Rounded because 1/60 as a float is slightly too large: 0.5 / dt comes to just under 30, and
  // truncating would run 29 steps instead of 30.
  for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) session.Step(dt);
}

engine::PixelBuffer OffscreenGame::Draw(GameSession& session) { return Draw(session, kScreen); }

engine::PixelBuffer OffscreenGame::Draw(GameSession& session, glm::ivec2 size) {
  view->Draw(session.scene(), size);
  const engine::RgbaImage image = renderer->Capture();
  engine::PixelBuffer picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = image.pixels;
  return picture;
}

engine::PixelBuffer OffscreenGame::ReadPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  engine::PixelBuffer picture;
  std::string error;
  if (!engine::ImageDecoder::Decode(bytes.data(), bytes.size(), picture, &error)) {
    // A non-fatal failure, since GoogleTest's fatal macros cannot be used in a function that
    // returns a value; the caller carries on with whatever `picture` holds.
    ADD_FAILURE() << "cannot read " << file << ": " << error;
  }
  return picture;
}

void OffscreenGame::Keep(const engine::PixelBuffer& picture, const std::string& fileName) {
  engine::RgbaImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.pixels = picture.pixels;
  std::string error;
  EXPECT_TRUE(engine::Screenshot::SavePng(
      image, std::string(RENDER_TEST_OUTPUT_DIR) + "/" + fileName, &error))
      << error;
}

glm::vec4 PixelAt(const engine::PixelBuffer& p, int x, int y) {
  x = std::clamp(x, 0, p.width - 1);
  y = std::clamp(y, 0, p.height - 1);
  // Rows are stored from the top, so y is flipped: in a picture 960 high, y = 0 reads row 959 and
  // y = 959 reads row 0. Clamping makes outside coordinates read the nearest edge pixel, but needs
  // a picture of at least one pixel.
  return glm::vec4(p.At(x, p.height - 1 - y));
}

glm::vec4 AverageColour(const engine::PixelBuffer& p, int x, int y, int width, int height) {
  glm::vec4 sum(0.0f);
  int n = 0;
  for (int j = y; j < y + height; ++j)
    for (int i = x; i < x + width; ++i, ++n) sum += PixelAt(p, i, j);
  // An empty rectangle gives zero rather than a division by zero. Parts of a rectangle beyond the
  // picture count as repeated edge pixels.
  return n ? sum / float(n) : sum;
}

int CountDifferent(const engine::PixelBuffer& a, const engine::PixelBuffer& b, int x, int y,
                   int width, int height, int threshold) {
  int count = 0;
  for (int j = y; j < y + height; ++j) {
    for (int i = x; i < x + width; ++i) {
      const glm::vec4 d = glm::abs(PixelAt(a, i, j) - PixelAt(b, i, j));
      // Alpha is ignored and the limit itself does not count: with a threshold of 40, a channel
      // difference of 40 is equal and 41 is different.
      if (std::max({d.r, d.g, d.b}) > float(threshold)) ++count;
    }
  }
  return count;
}

}  // namespace island::test
