#pragma once

#include <cstdint>

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics that only count the pulses given (none while paused), so tests and run reports can
/// check them.
class RecordingHaptics final : public Haptics {
 public:
  void LightPulse() override {
    if (!paused()) ++pulses_;
  }
  /// Pulses asked for since construction or the last Reset.
  int64_t pulses() const { return pulses_; }
  void Reset() { pulses_ = 0; }

 private:
  int64_t pulses_ = 0;
};

}  // namespace engine
