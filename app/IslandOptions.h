#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/InputScript.h"
#include "engine/platform/SdlWindow.h"

namespace island {

/// The `island` program's command line.
struct IslandOptions {
  /// The longest run a flag may ask for: about 11 days of game time, and a hundred million
  /// frames (the autopilot's timeline keeps one sample per game second).
  static constexpr double kMaxSeconds = 1e6;
  static constexpr long kMaxFrames = 100'000'000;

  bool headless = false;  ///< --headless: no window even where a display exists.
  std::optional<double>
      seconds;  ///< --seconds S: game seconds to run (headless default: until --frames).
  std::optional<long> frames;  ///< --frames N: frames to run.
  float dt = 1.0f / 60.0f;     ///< --dt STEP: fixed frame time of a headless run, seconds.
  bool dtGiven = false;
  unsigned long long seed = 1;  ///< --seed N: the scene's random seed.
  bool seedGiven = false;
  std::string dataDir;  ///< --data-dir DIR: where progress lives ("" = the player's default).
  std::string scene = "island";  ///< --scene NAME: assets/scenes/NAME.json.
  int screenWidth = 1080;        ///< --screen WxH: the headless screen, pixels.
  int screenHeight = 1920;
  bool screenGiven = false;
  std::string recordFile;      ///< --record FILE: every touch of the run, as a touch script.
  std::string inputFile;       ///< --input FILE: a timed touch script.
  std::string reportFile;      ///< --report FILE: JSON summary of the run.
  std::string screenshotFile;  ///< --screenshot FILE: PNG of the last frame.
  bool autopilot = false;      ///< --autopilot: a bot plays.
  std::string timelineFile;    ///< --timeline FILE: CSV once per game second.
  std::string chartFile;       ///< --chart FILE: SVG of gold over time.
  bool gles = engine::kGlesByDefault;  ///< --gles: the window draws on OpenGL ES 3.0.
  bool fps = false;                    ///< --fps: show the frame-rate label.
  bool help = false;                   ///< --help.

  /// Parses the arguments (without the program name). Throws std::invalid_argument with a
  /// one-line message naming the flag and what was wrong.
  static IslandOptions Parse(const std::vector<std::string>& args);
  /// A replay runs as its recording did: the script's seed, step and screen are taken where
  /// the command line does not name them.
  void AdoptScriptHeader(const engine::InputScriptHeader& header);
  /// The usage text.
  static std::string Usage();
};

}  // namespace island
