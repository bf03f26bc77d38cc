#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/InputScriptPlayer.h"

namespace engine {
class Resources;
}

namespace island {

/// What a window shows instead of the game when another copy holds the save: a message that
/// names that copy and a Quit button. Nothing in the data folder is read or written; the run
/// ends with exit code 2 once the player quits (the button, Escape or closing the window), or
/// after the frames or game time asked for.
class OpenElsewhereScreen {
 public:
  /// Exit code of such a run: the game could not start, as for a bad flag or file.
  static constexpr int kExitCode = 2;

  /// `line` is the one-line message (the console's); `holder` the other copy's process id ("" when
  /// unknown). `script` plays a touch script into the screen (--input). Throws
  /// std::runtime_error (one line) when the screen's scene cannot be loaded.
  OpenElsewhereScreen(std::string line, const std::string& holder, glm::ivec2 screen,
                      std::optional<long> frames, std::optional<double> seconds,
                      std::unique_ptr<engine::InputScriptPlayer> script);
  ~OpenElsewhereScreen();

  engine::Scene& scene() { return scene_; }
  /// One frame of `dt` seconds: the touches, the button.
  void Step(float dt);
  /// Whether the player quit, or the frames or time asked for were stepped.
  bool Done() const;
  long frames() const { return frames_; }

  /// The run report: the message, that nothing was saved, where the message is on the screen.
  nlohmann::json Report(double wallSeconds);

  /// Path of the panel that holds the message, for the report and tests.
  static constexpr const char* kPanel = "Canvas/Message";

 private:
  std::string line_;
  std::unique_ptr<engine::Resources> resources_;
  engine::Scene scene_;
  std::unique_ptr<engine::InputScriptPlayer> script_;
  std::optional<long> frameLimit_;
  std::optional<double> secondsLimit_;
  long frames_ = 0;
  bool quit_ = false;
};

}  // namespace island
