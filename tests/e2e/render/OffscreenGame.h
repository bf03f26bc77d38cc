#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/PixelBuffer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"

namespace island::test {

/// The island as the program plays it (a GameSession on a fresh data directory, the real scene
/// and pictures) drawn into one offscreen window shared by the whole test program. Without an
/// offscreen GL context here, tests skip with the reason.
class OffscreenGame {
 public:
  /// Window (drawable) size of every test frame, pixels.
  static constexpr glm::ivec2 kScreen{540, 960};

  /// Opens the window and the renderer once per process, the window at `surface` pixels (it
  /// may be made smaller afterwards; the offscreen driver keeps the GL surface it was opened
  /// with, so frames bigger than that cannot be read back).
  static void Open(glm::ivec2 surface = kScreen);
  /// Closes the window (if open) and opens it again on GLES 3.0 (`gles`) or desktop GL 3.3.
  static void Reopen(bool gles, glm::ivec2 surface = kScreen);
  /// Why no window could be opened ("" when it is there).
  static const std::string& Unavailable();
  /// The window, renderer and view, or null when unavailable.
  static engine::SdlWindow* Window();
  static engine::Renderer* Renderer();
  static engine::SceneView* View();

  /// A game session on a fresh data directory with the test screen size.
  static std::unique_ptr<GameSession> NewSession(IslandOptions options = {});
  /// Steps `seconds` of game time at 60 frames a second.
  static void Run(GameSession& session, double seconds);
  /// Draws the session's scene and reads the frame back.
  static engine::PixelBuffer Draw(GameSession& session);
  /// The same for a window (drawable) of `size` pixels: the window must have that size.
  static engine::PixelBuffer Draw(GameSession& session, glm::ivec2 size);
  /// Reads a PNG file; fails the test when it cannot.
  static engine::PixelBuffer ReadPng(const std::filesystem::path& file);
  /// A fresh directory under the system's temporary directory, removed when the test program ends.
  static std::filesystem::path TempDir(const std::string& stem);
  /// Writes a picture next to the test program for a person to look at.
  static void Keep(const engine::PixelBuffer& picture, const std::string& fileName);
};

/// The pixel at column x, row y counted from the BOTTOM (screen convention), as floats 0..255.
glm::vec4 PixelAt(const engine::PixelBuffer& picture, int x, int y);
/// Average colour over a rectangle (x, y from the bottom-left, width, height), 0..255.
glm::vec4 AverageColour(const engine::PixelBuffer& picture, int x, int y, int width, int height);
/// Number of pixels that differ by more than `threshold` in any channel inside a rectangle.
int CountDifferent(const engine::PixelBuffer& a, const engine::PixelBuffer& b, int x, int y,
                   int width, int height, int threshold = 40);

}  // namespace island::test

/// Skips the current test when there is no offscreen OpenGL here (and says why).
#define SKIP_WITHOUT_GL()                                                                      \
  do {                                                                                         \
    ::island::test::OffscreenGame::Open();                                                     \
    if (!::island::test::OffscreenGame::View())                                                \
      GTEST_SKIP() << "no offscreen OpenGL: " << ::island::test::OffscreenGame::Unavailable(); \
  } while (0)
