#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle in screen pixels, origin at the bottom-left, y up.
struct Rect {
  float x = 0.0f;       ///< left edge, pixels
  float y = 0.0f;       ///< bottom edge, pixels
  float width = 0.0f;   ///< pixels
  float height = 0.0f;  ///< pixels

  /// Right edge, pixels.
  float Right() const { return x + width; }
  /// Top edge, pixels.
  float Top() const { return y + height; }
  /// True when the point lies inside (left and bottom edges included, right and top excluded).
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
};

}  // namespace engine
