#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// Implemented by a component that follows a pointer moving while held down.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  /// The pointer that went down over this object (or over a child with no drag handler of its
  /// own) moved, once it has gone past the event system's drag threshold.
  virtual void OnDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
