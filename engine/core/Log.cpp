#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}

void WriteToStderr(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
}

}  // namespace

void Log(LogLevel level, std::string_view message) {
  // The sink is called under the lock so a background thread (the store's checkpointer) and the
  // frame loop never interleave half lines, and a sink being replaced is never called.
  std::lock_guard lock(SinkMutex());
  if (const LogSink& sink = CurrentSink()) {
    sink(level, message);
  } else if (level != LogLevel::Debug) {
    WriteToStderr(message);
  }
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture() {
  previous_ = SetLogSink([this](LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message)});
  });
}

LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::string LogCapture::text() const {
  std::lock_guard lock(mutex_);
  std::string all;
  for (const Line& l : lines_) {
    if (!all.empty()) all += '\n';
    all += l.text;
  }
  return all;
}

int LogCapture::Count(std::string_view part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Line& l : lines_) n += l.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
