/*
 * Plays the game for a frame count fixed in advance, with no window, and turns the outcome into
 * files, console text and an exit code. WithoutDisplayDefaults prepares options for a machine with
 * no display; RunHeadless checks the options, builds a GameSession, steps it with or without the
 * bot, and then collects the results. The report is built once after the loop, and the autopilot,
 * pacing and summary parts all add to or read that same JSON object.
 */
#include "app/HeadlessRun.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/GameScreenshot.h"
#include "app/GameSession.h"
#include "app/RunReport.h"
#include "bot/Autopilot.h"
#include "bot/GoldChart.h"
#include "bot/PlaySummary.h"
#include "bot/RunPacing.h"
#include "bot/Timeline.h"
#include "engine/core/Log.h"
#include "game/progress/RunStats.h"

namespace island {
namespace {

// Game seconds the autopilot plays when nothing says how long.
constexpr double kDefaultPlaySeconds = 120.0;

nlohmann::json AutopilotReport(const Autopilot& bot) {
  const Autopilot::Stats s = bot.stats();
  return {{"task", bot.taskName()},
          {"tasks", s.tasks},
          {"abandoned", s.abandoned},
          {"retries", s.retries},
          {"overlay_taps", s.overlayTaps},
          {"row_taps", s.rowTaps},
          {"represses", s.represses},
          {"presses", s.presses},
          {"queue_waits", s.waits},
          {"left_early", s.leftEarly},
          {"stuck_events", bot.stuckEvents()},
          {"detours", bot.detours()},
          {"routes_planned", bot.plans()}};
}

// Reads the levels that BuildRunReport wrote. The key is missing when there was no UserManager,
// which counts as not done. One level under 10 is enough to fail: 10, 10, 10, 10, 9 gives false.
bool AllUpgradesDone(const nlohmann::json& report) {
  if (!report.contains("levels")) return false;
  for (const auto& [name, level] : report["levels"].items()) {
    if (level.get<int>() < 10) return false;
  }
  return true;
}

}  // namespace

IslandOptions WithoutDisplayDefaults(IslandOptions options) {
  // A touch script already supplies the input, and RunHeadless refuses a script together with the
  // autopilot, so the options must go back before the autopilot is switched on.
  if (!options.inputFile.empty()) return options;
  options.autopilot = true;
  // Either limit from the command line wins. Otherwise 120 seconds at the default 1/60 step makes
  // 7200 frames.
  if (!options.seconds && !options.frames) options.seconds = kDefaultPlaySeconds;
  if (options.dataDir.empty()) {
    // mkdtemp replaces the trailing XXXXXX inside this string, so after the call dir holds the
    // name of the directory that was created.
    std::string dir = (std::filesystem::temp_directory_path() / "island-autopilot-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr)
      throw std::runtime_error("cannot make a data directory for the autopilot in " +
                               std::filesystem::temp_directory_path().string());
    options.dataDir = dir;
  }
  // Comes after the data directory is settled, because the default report path lies inside it.
  if (options.reportFile.empty())
    options.reportFile = (std::filesystem::path(options.dataDir) / "report.json").string();
  return options;
}

int RunHeadless(const IslandOptions& options) {
  // Both option checks come before the session is built, so a refused combination opens no store
  // and starts no recording.
  if (options.autopilot && !options.inputFile.empty()) {
    throw std::invalid_argument(
        "--autopilot and --input cannot be used together: the bot has the only finger");
  }
  if (!options.autopilot && (!options.timelineFile.empty() || !options.chartFile.empty())) {
    throw std::invalid_argument(
        "--timeline and --chart record the autopilot's run: add --autopilot");
  }
  GameSession session(options, true);
  const float dt = options.dt;
  long frames = 0;
  if (options.frames) {
    frames = *options.frames;
  } else {
    const double seconds = options.seconds ? *options.seconds : 10.0;
    // Rounds up so that the run covers at least the time asked for: 10.1 seconds at a step of 0.5
    // is 20.2, hence 21 frames. The small subtraction keeps a quotient such as 20.0000000001,
    // which is only rounding error, from costing an extra frame.
    frames = static_cast<long>(std::ceil(seconds / dt - 1e-9));
  }

  std::unique_ptr<Autopilot> bot;
  std::unique_ptr<Timeline> timeline;
  if (options.autopilot) {
    bot = std::make_unique<Autopilot>(session.scene(), options.seed);
    timeline = std::make_unique<Timeline>(session.scene(), frames * static_cast<double>(dt));
  }

  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames; ++i) {
    // The bot must act before Step, since Step records the frame's pointer events and then
    // advances the scene; the timeline samples the state that results.
    if (bot) bot->BeforeFrame();
    session.Step(dt);
    if (timeline) timeline->AfterFrame();
  }
  // Measured right after the loop, so loading, the screenshot and file writing do not lower the
  // reported frame rate.
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  session.FinishRecording(frames);
  if (!options.screenshotFile.empty()) GameScreenshot::Take(session, options.screenshotFile);

  // A run whose progress could not reach the disk says so and fails: a script or a bot must not
  // take it for a run that counted.
  const bool saved = session.SaveProgress();
  nlohmann::json report = BuildRunReport(session, frames, wall);
  report["progress_saved"] = saved;
  if (bot) {
    report["autopilot"] = AutopilotReport(*bot);
    // An empty spots_open list means that no live spot can still be bought.
    const bool allSpots = report.contains("spots_open") && report["spots_open"].empty();
    report["pacing"] =
        RunPacing::Measure(session.scene().Service<RunStats>(), bot->stats().firstNuggetTime,
                           allSpots, AllUpgradesDone(report));
  }
  if (!options.reportFile.empty()) {
    std::ofstream out(options.reportFile);
    if (!out) throw std::runtime_error("cannot write the report to " + options.reportFile);
    out << report.dump(2) << "\n";
  }
  if (timeline && !options.timelineFile.empty()) timeline->WriteCsv(options.timelineFile);
  if (timeline && !options.chartFile.empty()) {
    const std::vector<GoldChart::Purchase> purchases =
        GoldChart::Purchases(session.scene().Service<RunStats>());
    const std::string title = "Island autopilot: gold over " +
                              std::to_string(std::lround(frames * dt / 60.0)) +
                              " minutes of play (seed " + std::to_string(options.seed) + ")";
    GoldChart::Write(options.chartFile, GoldChart::Svg(timeline->samples(), purchases, title));
  }
  if (bot) std::cout << PlaySummary::Text(report, options.reportFile);
  // Checked last, so a run that could not save still leaves its report, timeline and chart behind.
  if (!saved) {
    engine::LogError("island: the progress of this run could not be saved in " +
                     session.dataDir().string());
    return kExitNotSaved;
  }
  return 0;
}

}  // namespace island
