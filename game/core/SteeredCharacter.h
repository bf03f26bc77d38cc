#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace island {

/// The character the steering finger drives (the player, a PlayerController): the touch
/// routing hands it every press, drag and release without knowing the characters' classes.
class SteeredCharacter : public engine::Behaviour {
 public:
  /// Scene references to it name the player's component.
  static constexpr const char* kTypeName = "PlayerController";

  /// Screen positions in pixels, origin bottom-left.
  /// `closePanels` is false for a press on an open panel's background.
  virtual void HandleTouchDown(glm::vec2 position, bool closePanels) = 0;
  virtual void HandleDrag(glm::vec2 position) = 0;
  virtual void HandleTouchUp(glm::vec2 position) = 0;
};

}  // namespace island
