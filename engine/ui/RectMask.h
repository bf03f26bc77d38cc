#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Clips the drawing and the pointer hits of this object's descendants to its rect (a scroll
/// view's viewport). Rectangular clipping only; the object's own graphic is not clipped.
class RectMask final : public Component {
 public:
  static constexpr const char* kTypeName = "RectMask";
  std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace engine
