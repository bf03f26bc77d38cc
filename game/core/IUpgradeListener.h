#pragma once

#include "game/core/SharedTypes.h"

namespace island {

/// Told after every upgrade level rise, in registration order.
class IUpgradeListener {
 public:
  virtual ~IUpgradeListener() = default;
  virtual void OnUpgrade(UpgradeType upgradeType) = 0;
};

}  // namespace island
