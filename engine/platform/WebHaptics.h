#pragma once

#include "engine/platform/Haptics.h"
#include "engine/platform/WebPage.h"

namespace engine {

/// A phone's vibration motor through the browser (navigator.vibrate), where it has one.
class WebHaptics final : public Haptics {
 public:
  /// Length of the light pulse, milliseconds: a tap, not a buzz.
  static constexpr int kPulseMs = 12;
  void LightPulse() override {
    if (!paused()) WebPage::Vibrate(kPulseMs);
  }
};

}  // namespace engine
