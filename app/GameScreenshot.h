#pragma once

#include <string>

namespace engine {
class Renderer;
}

namespace island {

class GameSession;

/// Pictures of the game as it is: the frame a player would see, written as PNG.
class GameScreenshot {
 public:
  /// Draws the session's scene as it is now into an offscreen window of the session's screen
  /// size (SDL's offscreen driver: no display needed) and writes it to `path`. Throws
  /// std::runtime_error with one line when no GL context can be made or the file cannot be
  /// written; an existing file at `path` is only replaced by a whole picture.
  static void Take(GameSession& session, const std::string& path);
  /// Writes the frame the renderer drew last (before it is swapped) to `path`; throws like Take.
  static void SaveFrame(const engine::Renderer& renderer, const std::string& path);
};

}  // namespace island
