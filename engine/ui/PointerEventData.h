#pragma once

#include "engine/core/Math.h"

namespace engine {

/// What a pointer handler is told about one press, drag or release. Positions are screen
/// pixels, origin bottom-left, y up.
struct PointerEventData {
  glm::vec2 position{0.0f};       ///< Where the pointer is now.
  glm::vec2 delta{0.0f};          ///< Movement since the pointer's previous event (0 on a press).
  glm::vec2 pressPosition{0.0f};  ///< Where this pointer went down.
  int pointerId = 0;              ///< Mouse 0, touch fingers 1 and up; scripted input uses 0.
};

}  // namespace engine
