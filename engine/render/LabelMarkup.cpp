/*
 * Turns each non-empty span into a pixel-sized tag around its text and reports the largest size.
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
    // Skipped before sizing, so an empty span cannot raise the returned maximum.
    if (span.text.empty()) continue;
    const float pixels = span.size * pixelsPerUnit;
    // Taken before rounding: 12.34 is returned although the tag says 12.3.
    largest = std::max(largest, pixels);
    // Whole tenths of a pixel are plenty, and keep the markup short.
    const auto [end, ec] =
        std::to_chars(number, number + sizeof number, float(int(pixels * 10.0f + 0.5f)) / 10.0f);
    out += "<size=";
    out.append(number, ec == std::errc() ? end : number);
    out += '>';
    out += span.text;
    out += "</size>";
  }
  return largest;
}

}  // namespace engine
