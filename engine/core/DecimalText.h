#pragma once

#include <string_view>

namespace engine {

/// Reads `text`, all of it, as a plain decimal number ("12", "-0.5", "1e3"), the same way on
/// every platform and whatever the C locale: no sign '+', no spaces, no hexadecimal, no "inf"
/// or "nan". False (and `value` unchanged) for anything else, or a number out of range.
bool ParseDecimal(std::string_view text, double& value);
/// The same, rounded to a float.
bool ParseDecimal(std::string_view text, float& value);

}  // namespace engine
