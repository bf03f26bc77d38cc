#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace island {

/// How long a window run's frames took, in real time: a histogram of 0.1 ms steps up to 250 ms
/// (longer frames count in the last step and in `max`), so an hour of frames costs no memory
/// and no allocation while it runs.
class FrameTimeStats {
 public:
  /// Counts one frame of `seconds` real time.
  void Add(double seconds);
  /// The frame time, milliseconds, that `fraction` (0..1) of the frames took at most; 0 before
  /// any frame.
  double Percentile(double fraction) const;
  /// The report's figures: frames counted, mean, p50, p90, p99 and max, milliseconds.
  nlohmann::json Report() const;

 private:
  static constexpr double kStepMs = 0.1;
  static constexpr int kSteps = 2500;
  std::array<uint32_t, kSteps> counts_{};
  uint64_t frames_ = 0;
  double totalMs_ = 0.0;
  double maxMs_ = 0.0;
};

}  // namespace island
