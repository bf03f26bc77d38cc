#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// Implemented by a component that wants to hear when the press it got ends.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  /// The pointer that pressed this object went up, wherever it is now (or the press was taken
  /// over by a drag of an object above this one).
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

}  // namespace engine
