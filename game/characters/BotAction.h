#pragma once

#include <glm/vec3.hpp>

#include "game/core/SharedTypes.h"

namespace island {

/// What a computer-driven character means to do next: an action, the place that goes with it,
/// and whether whoever carries it out must look at it again.
struct BotAction {
  CharacterAction action = CharacterAction::Idle;  ///< the action
  glm::vec3 destination{0.0f};                     ///< where it happens, world units
  bool forceUpdate = true;                         ///< what NeedUpdate reports

  /// Whether the action must be looked at again.
  bool NeedUpdate() const { return forceUpdate; }
  /// Sets the flag; raising it also forgets the destination (a new one will be chosen).
  void SetNeedUpdate(bool needUpdate = true) {
    forceUpdate = needUpdate;
    if (needUpdate) destination = glm::vec3(0.0f);
  }
};

}  // namespace island
