/*
 * Checks how a two-letter language code is derived from the locale variables, with English as the
 * fallback. The table cases feed the detection a lookup function over a map, so they do not depend
 * on the machine's own settings; the last test goes through the real process environment into an
 * InputState.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/InputState.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {
namespace {

struct LocaleCase {
  std::map<std::string, std::string> env;
  const char* language;
};

class LanguageFromLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocale, FollowsTheCLibrarysOrder) {
  const auto& env = GetParam().env;
  // The lookup answers like getenv, with nullptr for an unset variable. The returned pointers stay
  // valid because the map belongs to the test parameter and outlives the call.
  const std::string language = SystemLanguage::Detect([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(language, GetParam().language);
}

// LC_ALL comes before LC_MESSAGES, and that before LANG. The first one that is not empty decides
// alone: with LC_ALL=C and LANG=nl_NL the answer is "en", with no second try at LANG. The code is
// lowercased, so "PT_br" gives "pt".
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromLocale,
    ::testing::Values(
        LocaleCase{{}, "en"}, LocaleCase{{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        LocaleCase{{{"LANG", "de"}}, "de"}, LocaleCase{{{"LANG", "PT_br"}}, "pt"},
        LocaleCase{{{"LANG", "sr@latin"}}, "sr"},
        LocaleCase{{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
        LocaleCase{{{"LC_ALL", "it_IT"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "fr_FR"}}, "it"},
        LocaleCase{{{"LC_ALL", ""}, {"LANG", "nl_NL"}}, "nl"},   // empty counts as unset
        LocaleCase{{{"LC_ALL", "C"}, {"LANG", "nl_NL"}}, "en"},  // set, but no language
        LocaleCase{{{"LANG", "C.UTF-8"}}, "en"}, LocaleCase{{{"LANG", "POSIX"}}, "en"},
        LocaleCase{{{"LANG", "fil_PH"}}, "en"},  // not a two-letter code
        LocaleCase{{{"LANG", "e1_XX"}}, "en"}));

TEST(SystemLanguageTest, ApplyStoresTheProcessLanguage) {
  // LC_ALL outranks the other variables, so the result does not depend on the LANG of the machine
  // running the test.
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  InputState input;
  SystemLanguage::Apply(input);
  EXPECT_EQ(input.systemLanguage(), "ja");
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace engine
