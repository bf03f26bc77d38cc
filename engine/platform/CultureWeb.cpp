// The culture in the browser (and under node): the JavaScript engine's own Intl and case
// mapping, so no ICU data has to be downloaded with the game.
#include <emscripten.h>

#include <vector>

#include "engine/platform/Culture.h"

namespace {

// Each call writes its UTF-8 answer into (out, capacity) and returns the bytes it needs
// (without the terminator); the caller asks again with a bigger buffer when it did not fit.

// clang-format off: the bodies are JavaScript.
EM_JS(int, island_culture_default, (char* out, int capacity), {
  var name = (typeof navigator != 'undefined' && navigator.language) ||
             Intl.NumberFormat().resolvedOptions().locale || 'en-US';
  stringToUTF8(name, out, capacity);
  return lengthBytesUTF8(name);
});

EM_JS(int, island_culture_separator, (const char* locale, char* out, int capacity), {
  var sep = '.';
  try {
    var parts = new Intl.NumberFormat(UTF8ToString(locale) || undefined).formatToParts(1.5);
    for (var i = 0; i < parts.length; i++)
      if (parts[i].type == 'decimal') sep = parts[i].value;
  } catch (e) {
  }
  stringToUTF8(sep, out, capacity);
  return lengthBytesUTF8(sep);
});

EM_JS(int, island_culture_case,
      (const char* text, int length, int upper, const char* locale, char* out, int capacity), {
        var s = UTF8ToString(text, length);
        var loc = UTF8ToString(locale) || undefined;
        var r;
        try {
          r = upper ? s.toLocaleUpperCase(loc) : s.toLocaleLowerCase(loc);
        } catch (e) {
          r = upper ? s.toUpperCase() : s.toLowerCase();
        }
        stringToUTF8(r, out, capacity);
        return lengthBytesUTF8(r);
      });

// clang-format on

template <typename Call>
std::string Ask(size_t guess, Call call) {
  std::vector<char> buffer(guess + 1);
  int needed = call(buffer.data(), static_cast<int>(buffer.size()));
  if (static_cast<size_t>(needed) >= buffer.size()) {
    buffer.resize(static_cast<size_t>(needed) + 1);
    needed = call(buffer.data(), static_cast<int>(buffer.size()));
  }
  return std::string(buffer.data(), static_cast<size_t>(needed));
}

// The BCP 47 tag ("tr-TR") the browser wants; empty until a culture is set or first asked for.
std::string& Tag() {
  static std::string tag;
  return tag;
}

const std::string& CurrentTag() {
  std::string& tag = Tag();
  if (tag.empty()) {
    tag = Ask(32, [](char* out, int capacity) { return island_culture_default(out, capacity); });
    if (tag.empty()) tag = "en-US";
  }
  return tag;
}

}  // namespace

namespace engine {

std::string Culture::Name() {
  std::string name = CurrentTag();
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

void Culture::SetName(std::string_view locale) {
  // "de_DE.UTF-8" or "sr_RS@latin" in the POSIX form: the language and country are what count.
  std::string tag(locale.substr(0, locale.find_first_of(".@")));
  for (char& c : tag)
    if (c == '_') c = '-';
  Tag() = tag.empty() ? "en-US" : tag;
}

const std::string& Culture::DecimalSeparator() {
  static std::string tagSeen;
  static std::string separator = ".";
  const std::string& tag = CurrentTag();
  if (tag != tagSeen) {
    tagSeen = tag;
    separator = Ask(4, [&](char* out, int capacity) {
      return island_culture_separator(tag.c_str(), out, capacity);
    });
    if (separator.empty()) separator = ".";
  }
  return separator;
}

std::string Culture::ToUpper(std::string_view utf8) {
  return Ask(utf8.size() + 8, [&](char* out, int capacity) {
    return island_culture_case(utf8.data(), static_cast<int>(utf8.size()), 1, CurrentTag().c_str(),
                               out, capacity);
  });
}

std::string Culture::ToLower(std::string_view utf8) {
  return Ask(utf8.size() + 8, [&](char* out, int capacity) {
    return island_culture_case(utf8.data(), static_cast<int>(utf8.size()), 0, CurrentTag().c_str(),
                               out, capacity);
  });
}

}  // namespace engine
