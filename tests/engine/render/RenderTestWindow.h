#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"

namespace engine::test {

/// One offscreen window and renderer shared by a test suite (a process may open one window).
/// When this machine has no offscreen driver or GL context, tests skip with the reason.
class RenderTestWindow {
 public:
  /// Opens the window (540 x 960) and initialises a renderer, once per process.
  static void Open();
  /// Closes both.
  static void Close();
  /// Why the window is not there ("" when it is).
  static const std::string& Unavailable();
  /// The window (null when unavailable).
  static SdlWindow* Window();
  /// The renderer (null when unavailable).
  static Renderer* Get();
  /// Where tests write their pictures: the test's build directory.
  static std::string OutputPath(const std::string& fileName);
};

}  // namespace engine::test

/// Skips the current test when there is no offscreen GL here (and says why).
#define SKIP_WITHOUT_GL()                                                                         \
  do {                                                                                            \
    if (!::engine::test::RenderTestWindow::Get()) {                                               \
      GTEST_SKIP() << "no offscreen OpenGL: " << ::engine::test::RenderTestWindow::Unavailable(); \
    }                                                                                             \
  } while (0)
