#include "app/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

namespace island {

void FrameTimeStats::Add(double seconds) {
  if (!(seconds >= 0.0)) return;  // a clock that went backwards says nothing about a frame
  const double ms = seconds * 1000.0;
  const int step = std::min(kSteps - 1, static_cast<int>(ms / kStepMs));
  ++counts_[static_cast<size_t>(step)];
  ++frames_;
  totalMs_ += ms;
  maxMs_ = std::max(maxMs_, ms);
}

double FrameTimeStats::Percentile(double fraction) const {
  if (frames_ == 0) return 0.0;
  const auto wanted =
      static_cast<uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * double(frames_)));
  uint64_t seen = 0;
  for (int i = 0; i < kSteps; ++i) {
    seen += counts_[static_cast<size_t>(i)];
    if (seen < std::max<uint64_t>(wanted, 1)) continue;
    // The step's upper edge ("at most this long"); the last step holds every longer frame.
    return i == kSteps - 1 ? maxMs_ : std::min((i + 1) * kStepMs, maxMs_);
  }
  return maxMs_;
}

nlohmann::json FrameTimeStats::Report() const {
  auto round = [](double ms) { return std::round(ms * 100.0) / 100.0; };
  return {{"frames", frames_},
          {"mean", round(frames_ ? totalMs_ / double(frames_) : 0.0)},
          {"p50", round(Percentile(0.5))},
          {"p90", round(Percentile(0.9))},
          {"p99", round(Percentile(0.99))},
          {"max", round(maxMs_)}};
}

}  // namespace island
