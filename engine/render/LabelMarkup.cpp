/*
 * Wraps each non-empty text span in a size tag, with its size scaled to screen pixels and rounded
 * to a tenth, and returns the largest size before rounding.
 */
#include "engine/render/LabelMarkup.h"

#include <algorithm>
#include <charconv>

namespace engine {

float LabelMarkup::ToPixels(const std::vector<TextSpan>& spans, float pixelsPerUnit,
                            std::string& out) {
  out.clear();
  float largest = 0.0f;
  char number[32];
  for (const TextSpan& span : spans) {
    if (span.text.empty()) continue;
    const float pixels = span.size * pixelsPerUnit;
    largest = std::max(largest, pixels);
    // Whole tenths of a pixel are plenty, and keep the markup short: "12" or "12.3".
    const int tenths = int(pixels * 10.0f + 0.5f);
    // 12.34 pixels gives 123 tenths, written as 12.3; 11.96 gives 120, written as 12 with no
    // fraction.
    char* end = std::to_chars(number, number + sizeof number, tenths / 10).ptr;
    if (tenths % 10 != 0) {
      *end++ = '.';
      *end++ = char('0' + tenths % 10);
    }
    out += "<size=";
    out.append(number, end);
    out += '>';
    out += span.text;
    out += "</size>";
  }
  return largest;
}

}  // namespace engine
