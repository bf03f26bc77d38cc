#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The culture's conventions the game shows text with: its decimal separator and its letter
/// case rules (Turkish "i" upper-cases to "İ"). On the desktop they come from ICU's default
/// locale (the process's locale unless set here); in the browser from the browser's own `Intl`
/// and string case mapping, the default being the browser's language.
class Culture {
 public:
  /// The current culture as a locale name, "de_DE" style (the browser's "de-DE" turned so).
  static std::string Name();
  /// Makes `locale` ("tr_TR", "de-DE", "fr") the current culture for the rest of the process.
  static void SetName(std::string_view locale);
  /// The separator between the whole and the fractional part of a number: "." or ",".
  static const std::string& DecimalSeparator();
  /// `utf8` in capitals by the culture's rules (may be longer: "ß" gives "SS").
  static std::string ToUpper(std::string_view utf8);
  /// `utf8` in small letters by the culture's rules.
  static std::string ToLower(std::string_view utf8);
};

}  // namespace engine
