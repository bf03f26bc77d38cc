#pragma once

#include <array>

namespace island {

/// What a ground spot builds. The names (store keys) come from Extensions::ToSpotName.
enum class SpotType : int { Coconut = 0, Factory = 1, Home = 2, Robinsons = 3, Island = 4 };

/// The five upgrades. Store keys come from Extensions::ToUpgradeLevelName.
enum class UpgradeType : int {
  PlayerCapacity = 0,
  WorkerSpeed = 1,
  HelperSpeed = 2,
  HelperCapacity = 3,
  HelperHire = 4
};
/// Every upgrade, in order.
inline constexpr std::array<UpgradeType, 5> kAllUpgrades = {
    UpgradeType::PlayerCapacity, UpgradeType::WorkerSpeed, UpgradeType::HelperSpeed,
    UpgradeType::HelperCapacity, UpgradeType::HelperHire};

/// Character actions; Extensions::ToAnimationName gives the animator parameter that plays each.
enum class CharacterAction : int {
  Idle = 0,
  Run = 1,
  Jump = 2,
  Shrug = 3,
  Present = 4,
  Dance = 5,
  Victory = 6,
  Hold = 7,
  Work = 8
};

/// What a tween does to its object when it ends.
enum class AnimationEnd : int { None = 0, Disable = 1, Destroy = 2 };

/// Whether a tween moves an object in its parent's (Local) or in world (Global) coordinates.
enum class AnimationWorld : int { Local = 0, Global = 1 };

}  // namespace island
