/*
 * Checks the kind and range of a JSON value before converting it, and reports a misfit by
 * returning false instead of throwing. Colours build on the smaller readers: hex text is decoded
 * digit by digit, while arrays go through the unit-float check, which itself rests on the float
 * reader. No state is kept between calls.
 */
#include "engine/core/JsonValues.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool JsonValues::ReadFloat(const json& value, float& out) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  // Out of float range would become infinity, which no position or speed can use.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool JsonValues::ReadFloats(const json& value, size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ReadFloat(value[i], out[i])) return false;
  return true;
}

bool JsonValues::ReadUnitFloat(const json& value, float& out) {
  // `out` is already written when the range test refuses it, so 1.5 returns false but leaves 1.5
  // behind; ReadColor therefore reads into a local array.
  return ReadFloat(value, out) && out >= 0.0f && out <= 1.0f;
}

bool JsonValues::ReadInt(const json& value, int& out) {
  constexpr int64_t lo = std::numeric_limits<int>::min();
  constexpr int64_t hi = std::numeric_limits<int>::max();
  // Unsigned first: a large unsigned value read as signed would wrap round into range.
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int>(u);
    return true;
  }
  // Only signed integers get past here: 3.0 is stored as a float and refused, even though its
  // value is whole.
  if (!value.is_number_integer()) return false;
  const auto i = value.get<int64_t>();
  if (i < lo || i > hi) return false;
  out = static_cast<int>(i);
  return true;
}

bool JsonValues::ParseHexColor(std::string_view text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  int bytes[4] = {0, 0, 0, 255};
  // Seven characters give three passes and nine give four, so without an alpha pair bytes[3] keeps
  // its 255. "#FF8000" becomes 255, 128, 0, 255.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]);
    const int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = hi * 16 + lo;
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

bool JsonValues::ReadColor(const json& value, Color& out) {
  if (value.is_string()) return ParseHexColor(value.get_ref<const std::string&>(), out);
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < value.size(); ++i)
    if (!ReadUnitFloat(value[i], c[i])) return false;
  // Assigned only after every channel has passed, so a bad one leaves the caller's colour
  // untouched.
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace engine
