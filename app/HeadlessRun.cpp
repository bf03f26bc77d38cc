/*
 * Plays the game without a window for a fixed number of frames. RunHeadless builds a HeadlessGame,
 * lets the desktop loop step it, and returns the exit code of its Finish. WithoutDisplayDefaults
 * prepares options for a run that has no display, with the autopilot as player unless an input
 * file is given.
 */
#include "app/HeadlessRun.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/GameScreenshot.h"
#include "app/GameSession.h"

namespace island {
namespace {

// Game seconds the autopilot plays when nothing says how long.
constexpr double kDefaultPlaySeconds = 120.0;
// Game seconds a headless run steps when nothing says how long.
constexpr double kDefaultHeadlessSeconds = 10.0;

long FramesToRun(const IslandOptions& options) {
  if (options.frames) return *options.frames;
  const double seconds = options.seconds ? *options.seconds : kDefaultHeadlessSeconds;
  // Rounds up, so a started frame counts whole: 10 s in steps of 0.03 s is 333.3, hence 334. The
  // 1e-9 keeps a quotient of 600.0000000001 at 600 instead of 601.
  return static_cast<long>(std::ceil(seconds / options.dt - 1e-9));
}

}  // namespace

IslandOptions WithoutDisplayDefaults(IslandOptions options) {
  if (!options.inputFile.empty()) return options;
  options.autopilot = true;
  if (!options.seconds && !options.frames) options.seconds = kDefaultPlaySeconds;
  if (options.dataDir.empty()) {
    std::string dir = (std::filesystem::temp_directory_path() / "island-autopilot-XXXXXX").string();
    // mkdtemp writes the directory's real name over the Xs in dir, which is why dir is used
    // afterwards.
    if (mkdtemp(dir.data()) == nullptr)
      throw std::runtime_error("cannot make a data directory for the autopilot in " +
                               std::filesystem::temp_directory_path().string());
    options.dataDir = dir;
  }
  // Comes after the data directory is settled, because the default report lies inside it.
  if (options.reportFile.empty())
    options.reportFile = (std::filesystem::path(options.dataDir) / "report.json").string();
  return options;
}

HeadlessGame::HeadlessGame(const IslandOptions& options)
    : run_(options, GameRun::NewSession(options, /*headless=*/true),
           GameRun::Limits{FramesToRun(options), std::nullopt}) {}

bool HeadlessGame::Step(double /*nowSeconds*/) {
  // Checked before stepping too, so a limit of 0 frames steps nothing.
  if (run_.Done()) return false;
  run_.StepFrame(run_.options().dt);
  return !run_.Done();
}

int HeadlessGame::Finish() {
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  return run_.Finish(
      wall, [this](const std::string& path) { GameScreenshot::Take(run_.session(), path); });
}

int RunHeadless(const IslandOptions& options) {
  HeadlessGame game(options);
  engine::RunDesktopLoop(game, nullptr);
  return game.Finish();
}

}  // namespace island
