#pragma once

#include <string>

#include "engine/platform/SdlWindow.h"
#include "engine/render/SoftwareGlDriver.h"

namespace island::bench {

/// The one offscreen window of bench_render (a process opens one), phone-sized: 1080 x 1920.
/// Frames may be drawn smaller into it. Null, with the reason in `error`, when there is no
/// offscreen GL here.
inline engine::SdlWindow* BenchWindow(std::string* error) {
  static std::string reason;
  // Kept to the end of the process, as the renderers drawing into it are.
  static engine::SdlWindow* window = [] {
    engine::SoftwareGlDriver::KeepLoaded();
    engine::WindowOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.width = 1080;
    options.height = 1920;
    return engine::SdlWindow::Open(options, &reason).release();
  }();
  if (!window && error) *error = reason;
  return window;
}

}  // namespace island::bench
