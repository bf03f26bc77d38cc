#pragma once

#include <cstdint>

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics that count the pulses given (none while paused), so tests and run reports can
/// check them, and pass each on to the device's own haptics where there is one.
class RecordingHaptics final : public Haptics {
 public:
  void LightPulse() override {
    if (paused()) return;
    ++pulses_;
    if (device_) device_->LightPulse();
  }
  /// Also gives every counted pulse on `device` (not owned; it must outlive this, nullptr for
  /// none).
  void ForwardTo(Haptics* device) { device_ = device; }
  /// Pulses asked for since construction or the last Reset.
  int64_t pulses() const { return pulses_; }
  void Reset() { pulses_ = 0; }

 private:
  int64_t pulses_ = 0;
  Haptics* device_ = nullptr;
};

}  // namespace engine
