/*
 * Turns the locale environment variables into a two-letter language code and hands it to
 * InputState. Apply reads the process environment through the injectable Detect, which leaves the
 * parsing to FromLocaleName.
 */
#include "engine/platform/SystemLanguage.h"

#include <cstdlib>

#include "engine/core/InputState.h"

namespace engine {

std::string SystemLanguage::FromLocaleName(std::string_view locale) {
  // Without a separator, find_first_of gives npos and substr keeps the whole name, so "de" passes
  // and "POSIX" fails the length test.
  const size_t end = locale.find_first_of("_.@");
  const std::string_view language = locale.substr(0, end);
  if (language.size() != 2) return {};
  std::string code;
  for (char c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {};
    code += c;
  }
  return code;
}

std::string SystemLanguage::Detect(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (!value || !*value) continue;
    // The first variable that is set decides, even when it names no language ("C").
    const std::string code = FromLocaleName(value);
    return code.empty() ? "en" : code;
  }
  return "en";
}

std::string SystemLanguage::Detect() {
  return Detect([](const char* name) { return std::getenv(name); });
}

void SystemLanguage::Apply(InputState& input) { input.SetSystemLanguage(Detect()); }

}  // namespace engine
