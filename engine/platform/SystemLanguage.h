#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class InputState;

/// The player's language from the POSIX locale, as an ISO 639-1 code.
///
/// The first set, non-empty variable of LC_ALL, LC_MESSAGES and LANG (the order in which the
/// C library itself looks) names the locale, e.g. "fr_FR.UTF-8" or "pt_BR"; its language part
/// (before '_', '.' or '@') lower-cased is the code when it is two letters. "C", "POSIX",
/// three-letter codes and anything unreadable give "en".
class SystemLanguage {
 public:
  /// The language of a locale name ("de_DE.UTF-8" gives "de"), or "" when it names none.
  static std::string FromLocaleName(std::string_view locale);
  /// The language for an environment read through `getenv`.
  static std::string Detect(const std::function<const char*(const char*)>& getenv);
  /// The language of this process's environment.
  static std::string Detect();
  /// Stores the process's language in `input`.
  static void Apply(InputState& input);
};

}  // namespace engine
