#include "app/GameRun.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "app/GameSession.h"
#include "app/RunReport.h"
#include "bot/Autopilot.h"
#include "bot/GoldChart.h"
#include "bot/PlaySummary.h"
#include "bot/RunPacing.h"
#include "bot/Timeline.h"
#include "bot/WalkWatch.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "game/progress/RunStats.h"

namespace island {
namespace {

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

bool AllUpgradesDone(const nlohmann::json& report) {
  if (!report.contains("levels")) return false;
  for (const auto& [name, level] : report["levels"].items()) {
    if (level.get<int>() < 10) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<GameSession> GameRun::NewSession(const IslandOptions& options, bool headless) {
  // Not a check of the command line alone: a plain `island` without a display puts the bot on.
  if (!options.autopilot && (!options.timelineFile.empty() || !options.chartFile.empty())) {
    throw std::invalid_argument(
        "--timeline and --chart record the autopilot's run: add --autopilot");
  }
  return std::make_unique<GameSession>(options, headless);
}

GameRun::GameRun(const IslandOptions& options, std::unique_ptr<GameSession> session, Limits limits)
    : options_(options), session_(std::move(session)), limits_(limits) {
  walks_ = std::make_unique<WalkWatch>(session_->scene());
  if (options_.autopilot) {
    bot_ = std::make_unique<Autopilot>(session_->scene(), options_.seed);
    // Only a run that asks for its timeline or chart records one.
    if (!options_.timelineFile.empty() || !options_.chartFile.empty())
      timeline_ = std::make_unique<Timeline>(session_->scene(), options_.timelineFile,
                                             !options_.chartFile.empty());
  }
}

GameRun::~GameRun() = default;

bool GameRun::Done() const {
  if (limits_.frames && frames_ >= *limits_.frames) return true;
  return limits_.seconds && session_->scene().time().time >= *limits_.seconds - 1e-9;
}

void GameRun::StepFrame(float dt, float realDt) {
  // The bot plays the island; in a scene opened over it (the word round) nobody touches.
  if (bot_ && !session_->overOpen()) bot_->BeforeFrame();
  session_->Step(dt, realDt);
  if (timeline_) timeline_->AfterFrame();
  if (walks_) walks_->AfterFrame();
  ++frames_;
}

int GameRun::Finish(double wallSeconds, const Shooter& shoot, const ReportExtras& extras) {
  // Every output is tried, and the progress saved, whatever one of them says; the first that
  // could not be written then fails the run in one line.
  std::string failed;
  auto attempt = [&failed](const std::function<void()>& write) {
    try {
      write();
    } catch (const std::exception& e) {
      if (failed.empty()) failed = e.what();
    }
  };
  attempt([&] { session_->FinishRecording(frames_); });
  if (!options_.screenshotFile.empty()) attempt([&] { shoot(options_.screenshotFile); });
  // A run whose progress could not reach the disk says so and fails: a script or a bot must not
  // take it for a run that counted.
  const bool saved = session_->SaveProgress();
  nlohmann::json report = Report(wallSeconds, saved);
  if (extras) extras(report);
  attempt([&] { WriteReport(report); });
  attempt([&] { WriteTimeline(); });
  if (!failed.empty()) throw std::runtime_error(failed);
  if (bot_) std::cout << PlaySummary::Text(report, options_.reportFile);
  if (!saved) {
    engine::LogError("island: the progress of this run could not be saved in " +
                     session_->dataDir().string());
    return kExitNotSaved;
  }
  return 0;
}

nlohmann::json GameRun::Report(double wallSeconds, bool saved) {
  nlohmann::json report = BuildRunReport(*session_, frames_, wallSeconds);
  report["progress_saved"] = saved;
  report["helper_walks"] = walks_->Report();
  if (bot_) {
    report["autopilot"] = AutopilotReport(*bot_);
    const bool allSpots = report.contains("spots_open") && report["spots_open"].empty();
    report["pacing"] =
        RunPacing::Measure(session_->scene().Service<RunStats>(), bot_->stats().firstNuggetTime,
                           allSpots, AllUpgradesDone(report));
  }
  return report;
}

nlohmann::json GameRun::ReportSoFar(double wallSeconds) {
  return Report(wallSeconds, !session_->device().preferences().HasUnsavedChanges());
}

void GameRun::WriteReport(const nlohmann::json& report) const {
  if (!options_.reportFile.empty()) WriteReportFile(options_.reportFile, report);
}

void GameRun::WriteReportFile(const std::string& path, const nlohmann::json& report) {
  std::ofstream out(path);
  if (out) out << report.dump(2) << "\n";
  // A full disk shows only when the buffer goes to the file: checked after closing.
  if (out) out.close();
  if (!out) throw std::runtime_error("cannot write the report to " + path);
}

void GameRun::WriteTimeline() const {
  if (!timeline_) return;
  timeline_->Finish();
  if (options_.chartFile.empty()) return;
  const std::vector<GoldChart::Purchase> purchases =
      GoldChart::Purchases(session_->scene().Service<RunStats>());
  const double minutes = session_->scene().time().time / 60.0;
  const std::string title = "Island autopilot: gold over " + std::to_string(std::lround(minutes)) +
                            " minutes of play (seed " + std::to_string(options_.seed) + ")";
  GoldChart::Write(options_.chartFile, GoldChart::Svg(timeline_->samples(), purchases, title));
}

}  // namespace island
