#include "RenderTestWindow.h"

#include "engine/render/SceneMeshTable.h"
#include "engine/render/SoftwareGlDriver.h"
#include "game/art/IslandArt.h"
#include "tests/support/TestContext.h"

namespace engine::test {
namespace {

std::unique_ptr<SdlWindow> window;
std::unique_ptr<Renderer> renderer;
std::string unavailable;

}  // namespace

void RenderTestWindow::Open() {
  if (window || !unavailable.empty()) return;
  // Mesa would unload its driver with the window; LeakSanitizer then reports its bookkeeping.
  SoftwareGlDriver::KeepLoaded();
  WindowOptions options;
  options.offscreen = true;
  options.vsync = false;
  options.gles = TestWantsGles();
  std::string error;
  WindowError kind = WindowError::None;
  window = SdlWindow::Open(options, &error, &kind);
  if (!window) {
    // Only a missing driver or context is a reason to skip; anything else is a real failure.
    if (kind == WindowError::VideoUnavailable || kind == WindowError::ContextUnavailable) {
      unavailable = error;
      return;
    }
    FAIL() << "cannot open the test window: " << error;
  }
  renderer = std::make_unique<Renderer>();
  Renderer::Options rendererOptions;
  rendererOptions.countGpuWork = true;
  // The renderer starts with no mesh; the island's art is the content these tests draw.
  SceneMeshTable looks;
  if (!renderer->Init(rendererOptions, &error) ||
      !island::RegisterIslandArt(*renderer, looks, &error)) {
    renderer.reset();
    window.reset();
    FAIL() << "renderer failed to start: " << error;
  }
}

void RenderTestWindow::Close() {
  renderer.reset();
  window.reset();
}

const std::string& RenderTestWindow::Unavailable() { return unavailable; }
SdlWindow* RenderTestWindow::Window() { return window.get(); }
Renderer* RenderTestWindow::Get() { return renderer.get(); }

std::string RenderTestWindow::OutputPath(const std::string& fileName) {
  return std::string(RENDER_TEST_OUTPUT_DIR) + "/" + fileName;
}

}  // namespace engine::test
