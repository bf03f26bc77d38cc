#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

/// Source of wall-clock time (dates), injectable so tests and deterministic runs can move it.
class WallClock {
 public:
  virtual ~WallClock() = default;
  /// Milliseconds since the Unix epoch.
  virtual int64_t NowMs() const = 0;
};

/// The machine's real clock.
class SystemWallClock final : public WallClock {
 public:
  int64_t NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

/// A clock that only moves when told to: tests set it, and headless runs drive it from game
/// time so that two runs with the same seed see the same dates.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(int64_t startMs = 1'767'225'600'000) : nowMs_(startMs) {}
  int64_t NowMs() const override { return nowMs_; }
  void Set(int64_t ms) { nowMs_ = ms; }
  void Advance(int64_t ms) { nowMs_ += ms; }

 private:
  int64_t nowMs_;
};

}  // namespace engine
