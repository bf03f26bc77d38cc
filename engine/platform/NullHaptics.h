#pragma once

#include "engine/platform/Haptics.h"

namespace engine {

/// Haptics for devices that have none: every pulse is dropped.
class NullHaptics final : public Haptics {
 public:
  void LightPulse() override {}
};

}  // namespace engine
