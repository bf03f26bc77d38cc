#pragma once

#include <glm/vec4.hpp>

namespace engine {

/// Where a line sits across its rectangle.
enum class HorizontalAlign { Left, Centre, Right };
/// Where the block of lines sits up and down its rectangle.
enum class VerticalAlign { Top, Middle, Bottom };

/// How a piece of text is drawn.
struct TextStyle {
  float size = 32.0f;      ///< em size, pixels (a line is about 1.17 of it)
  glm::vec4 colour{1.0f};  ///< 0..1 rgba
  HorizontalAlign horizontal = HorizontalAlign::Left;  ///< line alignment
  VerticalAlign vertical = VerticalAlign::Top;         ///< block alignment
  bool wrap = false;                                   ///< break lines at spaces to fit the width
  float lineSpacing = 1.0f;                            ///< multiple of the font's line height
  float outlineWidth = 0.0f;                           ///< outline thickness, pixels (0: none)
  glm::vec4 outlineColour{0.0f, 0.0f, 0.0f, 1.0f};     ///< 0..1 rgba
  /// Below 1: a text whose widest line is wider than its rectangle is drawn smaller, down to
  /// this fraction of its size, before any line is wrapped (one long word stays whole).
  float minScale = 1.0f;
};

}  // namespace engine
