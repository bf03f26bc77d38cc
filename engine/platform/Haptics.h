#pragma once

namespace engine {

/// The device's haptic feedback. The app picks the backend: NullHaptics where there is none
/// (the desktop), RecordingHaptics in tests and headless runs, a device one on phones.
class Haptics {
 public:
  virtual ~Haptics() = default;
  /// One short, light impact pulse (nothing where the device cannot give one).
  virtual void LightPulse() = 0;
};

}  // namespace engine
