#pragma once

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace engine {

/// Turns a label's size runs (in its own units: canvas units, or world units for a label in the
/// world) into the renderer's markup in screen pixels.
class LabelMarkup {
 public:
  /// Writes `spans` into `out` (cleared first) as text with `<size=N>` runs, N = span size
  /// times `pixelsPerUnit`. Returns the largest size in pixels (0 when there is no text).
  /// `out` keeps its capacity, so a steady UI allocates nothing here.
  static float ToPixels(const std::vector<TextSpan>& spans, float pixelsPerUnit, std::string& out);
};

}  // namespace engine
