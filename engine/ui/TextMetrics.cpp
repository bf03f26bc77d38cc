/*
 * Measures a line with the drawer's function, or estimates it from a character count.
 */
#include "engine/ui/TextMetrics.h"

namespace engine {

float TextMetrics::Width(std::string_view text, float fontSize) const {
  if (hasMeasure()) return measure_(text, fontSize);
  int characters = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  return 0.55f * fontSize * static_cast<float>(characters);
}

}  // namespace engine
