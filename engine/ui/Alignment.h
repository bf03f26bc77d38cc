#pragma once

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

}  // namespace engine
