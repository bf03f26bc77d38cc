// The culture's look-ups the game shows text with. The browser build answers them from the
// JavaScript engine instead of ICU; these are the answers both must give.
#include <gtest/gtest.h>

#include "engine/platform/Culture.h"
#include "tests/support/CultureScope.h"

namespace engine {
namespace {

using test::CultureScope;

TEST(Culture, DecimalSeparatorOfEachCulture) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "."}, {"de_DE", ","}, {"fr_FR", ","}, {"en_GB", "."},
      {"pt_BR", ","}, {"de-DE", ","},  // the browser's way of writing a locale is understood too
  };
  for (const auto& [locale, separator] : cases) {
    CultureScope culture(locale);
    EXPECT_EQ(Culture::DecimalSeparator(), separator) << locale;
  }
}

TEST(Culture, LetterCaseFollowsTheCulture) {
  struct Case {
    const char* locale;
    const char* text;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"en_US", "istanbul", "ISTANBUL", "istanbul"},
      {"tr_TR", "istanbul", "\xC4\xB0STANBUL", "istanbul"},  // dotted capital I
      {"tr_TR", "IRMAK", "IRMAK", "\xC4\xB1rmak"},           // dotless small i
      {"de_DE",
       "stra\xC3\x9F"
       "e",
       "STRASSE",
       "stra\xC3\x9F"
       "e"},
      {"fr_FR", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
      {"en_US", "", "", ""},
      {"en_US", "42 Go!", "42 GO!", "42 go!"},
  };
  for (const Case& c : cases) {
    CultureScope culture(c.locale);
    EXPECT_EQ(Culture::ToUpper(c.text), c.upper) << c.locale << " " << c.text;
    EXPECT_EQ(Culture::ToLower(c.text), c.lower) << c.locale << " " << c.text;
  }
}

TEST(Culture, NameIsTheOneSet) {
  CultureScope culture("tr_TR");
  EXPECT_EQ(Culture::Name(), "tr_TR");
}

}  // namespace
}  // namespace engine
