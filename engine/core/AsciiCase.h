#pragma once

#include <cctype>
#include <string_view>

namespace engine {

/// Whether two texts are equal when ASCII letters are compared without their case (markup
/// tags, key names); other bytes must match exactly.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace engine
