// The word game's text and identity helpers: ranks, random names and avatars from the app's
// resources, unique strings, answer cleaning, edit distance, random picks and capitals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Resources.h"
#include "game/core/GameServices.h"
#include "game/progress/Extensions.h"
#include "game/progress/Utility.h"
#include "tests/support/CultureScope.h"

namespace island {
namespace {

using engine::test::CultureScope;

// A scene seeded with `seed` whose resources come from an assets directory.
class ResourcesScope {
 public:
  // The scene's services keep a pointer to resources_, so this object must stay where it was
  // constructed for as long as the scene is used.
  explicit ResourcesScope(const std::filesystem::path& assets, uint64_t seed = 1)
      : resources_(assets), scene_(seed) {
    GameServices::Of(scene_).resources = &resources_;
  }
  engine::Scene& scene() { return scene_; }

 private:
  // Declared before scene_, so it is destroyed after it and the pointer in the services stays
  // valid for the scene's whole life.
  engine::Resources resources_;
  engine::Scene scene_;
};

// An assets directory of its own with one usernames text, removed afterwards.
class TempAssets {
 public:
  explicit TempAssets(const std::string& usernames) {
    // The name joins the run's seed, the test's name and a counter. The counter keeps two
    // directories within one test apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("island-text-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(count_++));
    std::filesystem::create_directories(dir_ / "text");
    // Binary mode keeps "\r\n" and "\n" exactly as the test wrote them. The stream is a temporary,
    // so the file is closed by the end of this statement and can be read straight away.
    std::ofstream(dir_ / "text" / "usernames.txt", std::ios::binary) << usernames;
  }
  ~TempAssets() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  static inline int count_ = 0;
};

const std::filesystem::path kAssets = ISLAND_ASSET_DIR;

TEST(GetRankingExtension, EnglishOrdinalSuffixes) {
  const std::pair<int, const char*> cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},
                                               {0, "th"},  {-1, "th"}, {11, "th"}, {12, "th"},
                                               {13, "th"}, {21, "th"}, {22, "th"}, {101, "th"}};
  for (auto [rank, suffix] : cases) EXPECT_EQ(Utility::GetRankingExtension(rank), suffix) << rank;
}

TEST(GetRandomUsername, NamesComeFromTheShippedList) {
  ResourcesScope scope(kAssets, 7);
  std::ifstream in(kAssets / "text" / "usernames.txt");
  std::set<std::string> list;
  for (std::string line; std::getline(in, line);) list.insert(line);
  std::set<std::string> seen;
  // The shipped list may have at most 80 lines, as the last test in this file checks, so 600 draws
  // give each name at least seven turns on average. The seed is fixed, which makes the outcome
  // repeatable.
  for (int i = 0; i < 600; ++i) {
    const std::string name = Utility::GetRandomUsername(scope.scene());
    ASSERT_TRUE(list.count(name)) << "'" << name << "'";
    seen.insert(name);
  }
  EXPECT_GT(seen.size(), list.size() * 3 / 4) << "the draw should reach most of the list";
}

TEST(GetRandomUsername, CarriageReturnsAndBlankLinesNeverReachAName) {
  // Covers Windows line ends, a blank line of each kind and a last name with no line end. Exactly
  // three names must come out.
  TempAssets assets("Ann\r\nBob\r\n\r\n\nCleo");
  ResourcesScope scope(assets.dir(), 3);
  std::map<std::string, int> counts;
  for (int i = 0; i < 300; ++i) ++counts[Utility::GetRandomUsername(scope.scene())];
  // Checked before the loop below, because counts[name] adds an entry for a name that was never
  // drawn. An even draw gives each name about 100 of the 300.
  EXPECT_EQ(counts.size(), 3u);
  for (const char* name : {"Ann", "Bob", "Cleo"}) EXPECT_GT(counts[name], 60) << name;
}

TEST(GetRandomUsername, GuestNamesWithoutAList) {
  // "Guest_" and a number from 0 to 9999 without leading zeros.
  auto isGuest = [](const std::string& name) {
    // Six is the length of "Guest_". The min keeps substr from throwing on a shorter name, which
    // then fails on its prefix or on having no digits.
    const std::string digits = name.substr(std::min<size_t>(name.size(), 6));
    return name.rfind("Guest_", 0) == 0 && !digits.empty() && digits.size() <= 4 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (digits == "0" || digits[0] != '0');
  };
  // Three ways to have no names: no directory at all, an empty file, and a file with nothing but
  // line ends.
  for (const char* text : {static_cast<const char*>(nullptr), "", "\r\n\n"}) {
    // Declared outside the if so that the directory lasts for the whole iteration. It is also
    // destroyed after the scope that reads from it.
    std::optional<TempAssets> assets;
    if (text) assets.emplace(text);
    ResourcesScope scope(
        assets ? assets->dir() : std::filesystem::path("/nonexistent/island-assets"), 11);
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
      const std::string name = Utility::GetRandomUsername(scope.scene());
      EXPECT_TRUE(isGuest(name)) << name;
      seen.insert(name);
    }
    // With 10000 possible numbers a repeat among 50 draws is rare, so a fixed or barely changing
    // number would show up here.
    EXPECT_GT(seen.size(), 40u);
  }
}

// A failed load is not remembered, so "Ann" is found as soon as resources offer it. A successful
// one is kept for the scene, so swapping the resources changes nothing until ClearCaches.
TEST(GetRandomUsername, AListOnceLoadedStaysAndAMissingOneIsLookedForAgain) {
  TempAssets first("Ann\n");
  TempAssets second("Zed\n");
  engine::Resources none("/nonexistent/island-assets"), withAnn(first.dir()), withZed(second.dir());
  engine::Scene scene;
  GameServices& services = GameServices::Of(scene);
  services.resources = &none;
  EXPECT_EQ(Utility::GetRandomUsername(scene).rfind("Guest_", 0), 0u);
  services.resources = &withAnn;
  EXPECT_EQ(Utility::GetRandomUsername(scene), "Ann");
  services.resources = &withZed;
  EXPECT_EQ(Utility::GetRandomUsername(scene), "Ann");
  Utility::ClearCaches(scene);
  EXPECT_EQ(Utility::GetRandomUsername(scene), "Zed");
}

TEST(Avatars, RandomAvatarsComeFromTheImageSetAndAreFoundByName) {
  ResourcesScope scope(kAssets, 5);
  // A second Resources reads the expected names directly, so they do not come from the helpers
  // being tested.
  engine::Resources resources(kAssets);
  const auto set = resources.LoadImageSet("Avatars");
  ASSERT_EQ(set.size(), 8u);
  std::set<std::string> names;
  for (const auto& image : set) names.insert(image->name);
  std::set<std::string> seen;
  for (int i = 0; i < 400; ++i) {
    const std::string name = Utility::GetRandomAvatar(scope.scene());
    ASSERT_TRUE(names.count(name)) << name;
    seen.insert(name);
  }
  // Equality requires all eight names to be drawn. At 400 draws each one is expected about 50
  // times.
  EXPECT_EQ(seen, names);
  for (const std::string& name : names) {
    const auto image = Utility::GetAvatar(scope.scene(), name);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->name, name);
    EXPECT_GT(image->width, 0);
  }
  EXPECT_FALSE(Utility::GetAvatar(scope.scene(), "no_such_avatar"));
  EXPECT_FALSE(Utility::GetAvatar(scope.scene(), ""));
  // A trailing space is enough to miss, so names are not trimmed before they are compared.
  EXPECT_FALSE(Utility::GetAvatar(scope.scene(), *names.begin() + " "));
}

// With no images the draw gives an empty name and the lookup gives nothing, so callers must be
// ready for both.
TEST(Avatars, AnEmptySetGivesNoName) {
  ResourcesScope scope("/nonexistent/island-assets", 5);
  EXPECT_EQ(Utility::GetRandomAvatar(scope.scene()), "");
  EXPECT_FALSE(Utility::GetAvatar(scope.scene(), "avatar_crab"));
}

TEST(GetUniqueString, ShortBase64WithoutPlusOrPadding) {
  engine::Random random(9);
  std::set<std::string> seen;
  size_t longest = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string s = Utility::GetUniqueString(random);
    ASSERT_LE(s.size(), 22u) << s;
    ASSERT_GE(s.size(), 18u) << s;
    for (char c : s) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '/') << s;
    longest = std::max(longest, s.size());
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 2000u);
  // The length varies from 18 to 22. This makes sure the upper limit is actually reached among the
  // 2000 strings.
  EXPECT_EQ(longest, 22u);
}

// A hyphen turns into a space, while / : . , ; and ! vanish without leaving one, so "a/b:c" closes
// up to "abc". Spaces at the ends are trimmed afterwards, which is why "--x--" gives "x". Letters
// outside ASCII are dropped with all their bytes, while apostrophes and question marks stay.
TEST(CleanString, NormalisesATypedAnswer) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"\xC3\x89lan-Vital, OK!", "lan vital ok"},  // É is dropped, not turned into E
      {std::nullopt, ""},
      {"", ""},
      {"  Hello World  ", "hello world"},
      {"a/b:c.d,e;f!g", "abcdefg"},
      {"--x--", "x"},
      {"\tTab\r\n", "tab"},
      {"na\xC3\xAFve caf\xC3\xA9", "nave caf"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", ""},
      {"Rock-'n'-Roll?", "rock 'n' roll?"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Utility::CleanString(in), out) << in.value_or("(none)");
}

// The edit count is divided by the length of the first string, so the order of the arguments
// matters: "ab" to "abcd" is 2 / 2 = 1, the other way round 2 / 4 = 0.5. If either string is
// empty, the result is the other's length undivided. Length and edits count characters: "café" to
// "cafe" is 1 / 4, where bytes would give 2 / 5.
TEST(GetLevenshteinDistance, NormalisedByTheFirstString) {
  struct Case {
    const char* a;
    const char* b;
    float distance;
  };
  const Case cases[] = {
      {"kitten", "sitting", 0.5f},    {"", "abc", 3.0f},    {"abc", "", 3.0f}, {"abc", "abc", 0.0f},
      {"ab", "abcd", 1.0f},           {"abcd", "ab", 0.5f}, {"a", "A", 1.0f},  {"", "", 0.0f},
      {"caf\xC3\xA9", "cafe", 0.25f},  // one letter, however many bytes it takes
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Utility::GetLevenshteinDistance(c.a, c.b), c.distance) << c.a << "/" << c.b;
}

// A single pick from nothing returns the element type's default value, so a caller cannot tell it
// from a real 0, empty string or null in the source. Picking several returns an empty vector.
TEST(PickRandom, EmptySourcesGiveTheEmptyValue) {
  engine::Random random(2);
  EXPECT_EQ(Extensions::PickRandom(std::vector<int>{}, random), 0);
  EXPECT_EQ(Extensions::PickRandom(std::vector<std::string>{}, random), "");
  EXPECT_EQ(Extensions::PickRandom(std::vector<const int*>{}, random), nullptr);
  EXPECT_TRUE(Extensions::PickRandom(std::vector<int>{}, 3, random).empty());
}

TEST(PickRandom, OneElementIsUniform) {
  engine::Random random(4);
  const std::vector<std::string> source{"a", "b", "c"};
  std::map<std::string, int> counts;
  for (int i = 0; i < 3000; ++i) ++counts[Extensions::PickRandom(source, random)];
  ASSERT_EQ(counts.size(), 3u);
  // Each value is expected 1000 times with a standard deviation of about 26, so the margin of 150
  // only catches a real bias.
  for (const auto& [value, n] : counts) EXPECT_NEAR(n, 1000, 150) << value;
}

TEST(PickRandom, SeveralComeFromDistinctPositions) {
  engine::Random random(6);
  const std::vector<int> three{1, 2, 3};
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 60; ++i) {
    // Asking for five of three gives all three once each. The count is capped at the size of the
    // source, and nothing is repeated to fill up.
    std::vector<int> all = Extensions::PickRandom(three, 5, random);
    orders.insert(all);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, three);
  }
  EXPECT_EQ(orders.size(), 6u) << "every order of three should turn up";

  const std::vector<int> repeated{7, 7, 8, 9, 9};
  for (int i = 0; i < 50; ++i) {
    std::vector<int> two = Extensions::PickRandom(repeated, 2, random);
    ASSERT_EQ(two.size(), 2u);
    // Each picked value is removed from a copy of the source. Picking 7 and 7 is fine because the
    // source holds two, but 8 and 8 would fail at the second search.
    std::vector<int> rest = repeated;
    for (int v : two) {
      auto it = std::find(rest.begin(), rest.end(), v);
      ASSERT_NE(it, rest.end()) << "a position was taken twice";
      rest.erase(it);
    }
  }
  EXPECT_TRUE(Extensions::PickRandom(three, 0, random).empty());
}

TEST(Shuffle, APermutationInANewOrderEachTime) {
  engine::Random random(8);
  const std::vector<int> source{1, 2, 3, 4, 5, 6, 7, 8};
  std::set<std::vector<int>> orders;
  // Nine slots let the values 1 to 8 serve as indexes directly, with slot 0 unused.
  std::vector<int> firstPlace(9, 0);
  for (int i = 0; i < 800; ++i) {
    std::vector<int> s = Extensions::Shuffle(source, random);
    orders.insert(s);
    // Has to come before the sort, after which the first element would always be 1.
    ++firstPlace[s[0]];
    std::sort(s.begin(), s.end());
    ASSERT_EQ(s, source);
  }
  // Eight elements have 40320 orders, so about eight repeats are expected in 800 shuffles, far
  // fewer than the 100 allowed.
  EXPECT_GT(orders.size(), 700u);
  for (int v = 1; v <= 8; ++v) EXPECT_NEAR(firstPlace[v], 100, 40) << v;
}

// An absent value stays absent and does not become an empty string. A first character without a
// capital, such as a digit, is kept, and the rest is still lowered.
TEST(ToUpperFirstLetter, CapitalFirstAndLowerRest) {
  CultureScope culture("en_US");
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"hELLO", "Hello"},
      {"x", "X"},
      {"", ""},
      {std::nullopt, std::nullopt},
      {"\xC3\xA9LAN", "\xC3\x89lan"},  // élan: the first letter may take two bytes
      {"\xC3\xA9", "\xC3\x89"},        // one letter of two bytes is one character
      {"1ABC", "1abc"},
      {"ma", "Ma"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Extensions::ToUpperFirstLetter(in), out) << in.value_or("(none)");
}

TEST(ToUpperFirstLetter, FollowsTheCulture) {
  CultureScope culture("tr_TR");
  // In Turkish the capital of i is the dotted İ, two bytes in UTF-8, so the result is one byte
  // longer than the input.
  EXPECT_EQ(Extensions::ToUpperFirstLetter(std::string("istanbul")), "\xC4\xB0stanbul");
}

TEST(ShippedNames, SixtyOrSoFriendlyNamesOneALine) {
  // Binary mode, so that a carriage return reaches the check below even on a platform that would
  // translate line ends in text mode.
  std::ifstream in(kAssets / "text" / "usernames.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::set<std::string> names;
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    EXPECT_FALSE(line.empty()) << "line " << lines + 1;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << lines + 1;
    EXPECT_LE(line.size(), 20u) << line;
    // The insert reports false for a name already in the set, which is how a duplicate line is
    // found.
    EXPECT_TRUE(names.insert(line).second) << "twice: " << line;
  }
  EXPECT_GE(lines, 50);
  EXPECT_LE(lines, 80);
}

}  // namespace
}  // namespace island
