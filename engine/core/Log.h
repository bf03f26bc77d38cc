#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the engine reports trouble:
//  - while loading (scene and template files, assets, settings) a failure throws an exception
//    whose message names the file, the object and what was expected; the caller decides;
//  - at run time an operation that can fail returns a result carrying an error text (or false
//    with the text beside it) and never throws across a frame;
//  - what a person should read (a damaged store moved aside, a write that failed, a field that
//    was ignored) goes through this log, one line per message, never straight to stderr.
// The default sink writes each line to stderr; tests capture it, a phone build redirects it to
// the system log.

/// How much a message matters.
enum class LogLevel {
  Debug,    ///< a developer's trace; the default sink drops it, a sink set in code sees it
  Info,     ///< worth knowing, nothing is wrong
  Warning,  ///< something was ignored or replaced by a default
  Error,    ///< something the player or a maintainer must act on (data not saved, a file refused)
};

/// Receives every message: its level and one line of text (no trailing newline).
using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Sends one line to the current sink. Safe to call from any thread.
void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view message) { Log(LogLevel::Debug, message); }
inline void LogInfo(std::string_view message) { Log(LogLevel::Info, message); }
inline void LogWarning(std::string_view message) { Log(LogLevel::Warning, message); }
inline void LogError(std::string_view message) { Log(LogLevel::Error, message); }

/// Replaces the sink (an empty function restores stderr) and returns the previous one.
LogSink SetLogSink(LogSink sink);

/// Collects every message sent while it lives instead of printing it; restores the previous
/// sink when it goes. For tests and for tools that show messages in their own way.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// A copy of every line captured so far, in order.
  std::vector<Line> lines() const;
  /// Every captured text joined by newlines (handy for substring checks).
  std::string text() const;
  /// How many captured lines contain `part`.
  int Count(std::string_view part) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  LogSink previous_;
};

}  // namespace engine
