#include "engine/core/DecimalText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -? digits (. digits?)? | -? . digits, then an optional exponent e[+-]?digits.
bool IsDecimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
  if (!IsDecimal(text)) return false;
  double parsed = 0;
#ifdef __cpp_lib_to_chars
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
#else
  // The browser build's C++ library has no floating-point from_chars; the grammar above
  // already keeps strtod to what from_chars reads, and the C locale is never changed here.
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  parsed = std::strtod(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
#endif
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool ParseDecimal(std::string_view text, float& value) {
  double parsed = 0;
  if (!ParseDecimal(text, parsed)) return false;
  const float narrowed = static_cast<float>(parsed);
  if (!std::isfinite(narrowed)) return false;
  value = narrowed;
  return true;
}

}  // namespace engine
