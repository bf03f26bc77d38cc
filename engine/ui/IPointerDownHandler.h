#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// Implemented by a component that wants presses on its object's rect (or on rects below it
/// that have no press handler of their own). Only live components are called.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  /// A pointer went down over this object.
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

}  // namespace engine
