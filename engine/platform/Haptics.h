#pragma once

#include "engine/core/AppLifecycleListener.h"

namespace engine {

/// The device's haptic feedback. The app picks the backend: NullHaptics where there is none
/// (the desktop), RecordingHaptics in tests and headless runs, a device one on phones.
/// While the app is in the background no pulse is given (no one holds the phone for it):
/// register the backend as a lifecycle listener of the scene.
class Haptics : public AppLifecycleListener {
 public:
  /// One short, light impact pulse (nothing where the device cannot give one, or while paused).
  virtual void LightPulse() = 0;
  /// Whether pulses are held back because the app is in the background.
  bool paused() const { return paused_; }
  void OnAppPause(bool paused) override { paused_ = paused; }

 private:
  bool paused_ = false;
};

}  // namespace engine
