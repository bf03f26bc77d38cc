#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/IslandOptions.h"

namespace island {

class Autopilot;
class GameSession;
class Timeline;
class WalkWatch;

/// Exit code of a run whose progress could not be saved (the disk was full or the store locked
/// to the end); 2 is for bad flags and files.
constexpr int kExitNotSaved = 3;

/// What every run of the game has, in a window, headless or in a browser: the session, the bot
/// when it plays, the timeline it records, the frames stepped, when to stop; and the one finish
/// that saves, reports and shoots.
class GameRun {
 public:
  /// When a run is over: after `frames` frames, or once game time reaches `seconds` (either,
  /// both or neither: a window without them runs until it is closed).
  struct Limits {
    std::optional<long> frames;
    std::optional<double> seconds;
  };

  /// Loads the session of a run (GameSession), after refusing flags that a run cannot take
  /// together (std::invalid_argument: a timeline without the bot) before anything is made.
  static std::unique_ptr<GameSession> NewSession(const IslandOptions& options, bool headless);

  /// Takes over `session`; with --autopilot the bot plays it (and --timeline / --chart record
  /// it, in memory that does not grow with the length of the run).
  GameRun(const IslandOptions& options, std::unique_ptr<GameSession> session, Limits limits);
  ~GameRun();

  GameSession& session() { return *session_; }
  const IslandOptions& options() const { return options_; }
  long frames() const { return frames_; }
  /// Whether the frames or game time asked for have been stepped.
  bool Done() const;

  /// One frame of `dt` game seconds (`realDt` real ones; default the same): the bot's touches,
  /// the step, the timeline's sample.
  void StepFrame(float dt, float realDt = -1.0f);

  /// How the run takes its picture: writes the frame as the player sees it to the path given.
  using Shooter = std::function<void(const std::string& path)>;
  /// What a kind of run adds to the report (a window: its real frame times).
  using ReportExtras = std::function<void(nlohmann::json& report)>;

  /// The end of every run: ends the recording, takes the --screenshot, saves the progress,
  /// writes the --report (with "progress_saved"), the timeline and the chart, and sums up the
  /// bot's play. `wallSeconds` is the real time the run took. Returns the exit code: 0, or
  /// kExitNotSaved (said in the log) when the progress could not reach the disk. Throws
  /// std::runtime_error (one line) for a file that cannot be written.
  int Finish(double wallSeconds, const Shooter& shoot, const ReportExtras& extras = {});
  /// The report of the run so far, as Finish would write it now; "progress_saved" says whether
  /// every change has reached the store's file. For a platform that shows it while playing.
  nlohmann::json ReportSoFar(double wallSeconds);
  /// Writes `report` as the --report file `path`; throws std::runtime_error (one line) when the
  /// file cannot be written whole.
  static void WriteReportFile(const std::string& path, const nlohmann::json& report);

 private:
  nlohmann::json Report(double wallSeconds, bool saved);
  void WriteReport(const nlohmann::json& report) const;
  void WriteTimeline() const;

  IslandOptions options_;
  std::unique_ptr<GameSession> session_;
  Limits limits_;
  std::unique_ptr<Autopilot> bot_;
  std::unique_ptr<Timeline> timeline_;
  std::unique_ptr<WalkWatch> walks_;
  long frames_ = 0;
};

}  // namespace island
