#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// Turns single JSON values into engine values, the same way for every file the engine reads
/// (scenes, templates, animator controllers), so a number, colour or integer that one file
/// accepts is accepted by the others too. Each call says only whether the value fits; the
/// caller words the error, since only it knows the file, the path and the field.
class JsonValues {
 public:
  /// A finite number within float range as a float; false for anything else.
  static bool ReadFloat(const nlohmann::json& value, float& out);
  /// An array of exactly `count` such numbers into `out[0..count)`; false otherwise (then
  /// `out` may be partly written, so read into a scratch array).
  static bool ReadFloats(const nlohmann::json& value, size_t count, float* out);
  /// A number in 0..1 (a colour channel); false otherwise.
  static bool ReadUnitFloat(const nlohmann::json& value, float& out);
  /// A JSON integer (not 3.0) that fits 32 bits; false otherwise.
  static bool ReadInt(const nlohmann::json& value, int& out);
  /// "#RRGGBB" or "#RRGGBBAA", in either case, as designers copy them out of a paint program;
  /// alpha is opaque when left out. False when `text` is not one.
  static bool ParseHexColor(std::string_view text, Color& out);
  /// A colour as hex text or as [r, g, b] or [r, g, b, a] with channels in 0..1 (alpha 1 when
  /// left out); false otherwise, leaving `out` as it was.
  static bool ReadColor(const nlohmann::json& value, Color& out);
};

}  // namespace engine
