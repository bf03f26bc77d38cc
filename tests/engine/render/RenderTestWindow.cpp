#include "RenderTestWindow.h"

#include <dlfcn.h>

#include "engine/render/SceneMeshTable.h"
#include "game/art/IslandArt.h"
#include "tests/support/TestContext.h"

namespace engine::test {
namespace {

std::unique_ptr<SdlWindow> window;
std::unique_ptr<Renderer> renderer;
std::string unavailable;

// Mesa's software driver is unloaded when the window closes. LeakSanitizer then no longer sees
// the pointers the driver's globals held and reports the driver's own bookkeeping as leaks of
// this program. Keeping the driver loaded for the life of the process leaves them reachable.
void PinSoftwareDriver() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                          "/usr/lib64/dri", "/usr/lib/dri"}) {
    const std::string path = std::string(dir) + "/swrast_dri.so";
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) return;
  }
}

}  // namespace

void RenderTestWindow::Open() {
  if (window || !unavailable.empty()) return;
  PinSoftwareDriver();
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

void RenderTestWindow::KeepDriverLoaded() { PinSoftwareDriver(); }

std::string RenderTestWindow::OutputPath(const std::string& fileName) {
  return std::string(RENDER_TEST_OUTPUT_DIR) + "/" + fileName;
}

}  // namespace engine::test
