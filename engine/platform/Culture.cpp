/*
 * Answers culture questions from ICU's process-wide default locale, which SetName replaces and the
 * other functions read afresh, so a change shows at their next call. Text comes in and goes out as
 * UTF-8 and is an icu::UnicodeString only in between.
 */
#include "engine/platform/Culture.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace engine {
namespace {

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string Culture::Name() { return icu::Locale::getDefault().getName(); }

void Culture::SetName(std::string_view locale) {
  std::string name(locale);
  // "de-DE" becomes "de_DE", the same form Name() hands out.
  for (char& c : name)
    if (c == '-') c = '_';
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(name.c_str()), status);
}

const std::string& Culture::DecimalSeparator() {
  // Looked up again only when the default locale changes: the gold display asks every frame.
  static std::string localeName;
  static std::string separator = ".";
  const icu::Locale& locale = icu::Locale::getDefault();
  if (localeName != locale.getName()) {
    localeName = locale.getName();
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    separator.clear();
    if (U_SUCCESS(status))
      symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(separator);
    // Covers both a failed lookup and an empty symbol, so callers get some separator.
    if (separator.empty()) separator = ".";
  }
  // The reference is to the static itself: a caller that keeps it sees the text change once a
  // later call finds another locale.
  return separator;
}

std::string Culture::ToUpper(std::string_view utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return Utf8(s.toUpper(icu::Locale::getDefault()));
}

std::string Culture::ToLower(std::string_view utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return Utf8(s.toLower(icu::Locale::getDefault()));
}

}  // namespace engine
