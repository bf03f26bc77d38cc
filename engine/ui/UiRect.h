#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle: position of its bottom-left corner and its size, y up. In screen
/// pixels for placements on screen, in a rect's own units for RectTransform::rect(). Width or
/// height may be negative (a rect squeezed past zero); nothing normalises it silently.
struct UiRect {
  float x = 0;       ///< Left edge (the corner the size is measured from).
  float y = 0;       ///< Bottom edge.
  float width = 0;   ///< Extent along +x; may be negative.
  float height = 0;  ///< Extent along +y; may be negative.

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  glm::vec2 size() const { return {width, height}; }

  /// Whether `p` lies inside: left and bottom edges included, right and top excluded, so two
  /// rects that share an edge never both claim a point on it. Empty or negative rects contain
  /// nothing.
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }

  /// The overlap of two rects of non-negative size (zero-sized when they do not meet).
  static UiRect Intersect(const UiRect& a, const UiRect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  /// The same area with non-negative width and height.
  UiRect Normalized() const {
    return {std::min(x, x + width), std::min(y, y + height), width < 0 ? -width : width,
            height < 0 ? -height : height};
  }

  bool operator==(const UiRect&) const = default;
};

}  // namespace engine
