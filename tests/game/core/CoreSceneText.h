#pragma once

#include <string>

namespace island::testing {

/// The managers the touch and steering tests need, without the world builder's templates:
/// the progress store, tweens, the game manager, and an in-game screen whose two upgrade
/// panels ("Managers/UI/Manager", "Managers/UI/HR") start hidden. Without `withHud` the
/// in-game screen is left to the test's own canvas.
inline std::string CoreManagers(bool withHud = true) {
  return std::string(R"({"name": "Managers", "components": [
      {"type": "UserManager"}, {"type": "AnimationManager"}, {"type": "GameManager"})") +
         (withHud
              ? R"(, {"type": "InGameUIController", "managerUI": "Managers/UI/Manager", "hrUI": "Managers/UI/HR"})"
              : "") +
         R"(],
    "children": [
      {"name": "ProductionManager", "components": [{"type": "ProductionManager"}],
       "children": [{"name": "CoconutPalms"}, {"name": "Factories"}]},
      {"name": "UI", "children": [{"name": "Manager", "active": false}, {"name": "HR", "active": false}]}]})";
}

}  // namespace island::testing
