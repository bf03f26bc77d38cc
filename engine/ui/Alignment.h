#pragma once

#include "engine/core/FieldVisitor.h"

namespace engine {

/// Where content sits across a rect.
enum class HorizontalAlignment {
  Left,    ///< against the left edge
  Center,  ///< centred
  Right,   ///< against the right edge
};

/// Where content sits along a rect's height.
enum class VerticalAlignment {
  Top,     ///< against the top edge
  Middle,  ///< centred
  Bottom,  ///< against the bottom edge
};

/// The values a scene file may give each alignment field.
inline constexpr IntRange kHorizontalAlignments =
    EnumRange(HorizontalAlignment::Left, HorizontalAlignment::Right, "0 left, 1 center, 2 right");
inline constexpr IntRange kVerticalAlignments =
    EnumRange(VerticalAlignment::Top, VerticalAlignment::Bottom, "0 top, 1 middle, 2 bottom");

}  // namespace engine
