#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class WallClock;

/// The game's analytics events, appended as one JSON object per line to `events.jsonl` in the
/// player's data directory, e.g.
///     {"event":"game_started","time":"2026-12-23T10:44:00Z"}
/// (time is UTC, to the second, from the injected wall clock). Lines are only ever appended;
/// a file whose last line was cut off gets a line break first, so every line stays whole.
class Analytics {
 public:
  /// Name of the events file inside the data directory.
  static constexpr std::string_view kFileName = "events.jsonl";

  /// Writes into `dataDirectory` (created on the first event if missing), dating events with
  /// `clock`, which must outlive this object.
  Analytics(std::filesystem::path dataDirectory, const WallClock& clock);

  /// Records that a game started (the event has no level). False with a one-line reason in
  /// `error` when the line could not be written (the first such failure is also logged); the
  /// game goes on either way. The file is the owner's alone (0600).
  bool GameStarted(std::string* error = nullptr);

  /// Events written by this object.
  int events() const { return events_; }
  /// The events file.
  const std::filesystem::path& path() const { return path_; }

  /// `ms` since the Unix epoch as "YYYY-MM-DDTHH:MM:SSZ" (UTC, whole seconds, rounded down).
  static std::string FormatTime(int64_t ms);

 private:
  bool Append(const std::string& line, std::string* error);

  std::filesystem::path directory_;
  std::filesystem::path path_;
  const WallClock& clock_;
  int events_ = 0;
  bool errorReported_ = false;
};

}  // namespace engine
