// The word lists: parsing, their errors, and the typos a match forgives.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/text/WordList.h"

namespace island {
namespace {

// Matches typed words against one small parsed list, then hands Parse malformed lines and checks
// what it throws. In these cases a three-letter word must be typed exactly, while words of four
// letters or more forgive one wrong, missing or extra letter.
TEST(WordListTest, TyposAreForgivenOnlyInLongerWords) {
  const WordList list = WordList::Parse("# fruit\nbanana 1\nkiwi 2\nfig 3\npassion fruit 2\n", "t");
  struct Case {
    const char* typed;
    const char* word;  // nullptr: no match
  };
  // "bnaan" finds nothing because it is more than one edit away from "banana", even if swapping
  // two neighbours counts as one.
  const Case cases[] = {
      {"banana", "banana"},
      {"banan", "banana"},
      {"bananna", "banana"},
      {"bnaan", nullptr},
      {"kiwi", "kiwi"},
      {"kiwu", "kiwi"},
      {"fig", "fig"},
      {"fog", nullptr},
      {"passion fruit", "passion fruit"},
      {"pasion fruit", "passion fruit"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const WordList::MatchResult m = list.Match(c.typed);
    if (!c.word) {
      EXPECT_EQ(m.word, nullptr);
    } else {
      ASSERT_NE(m.word, nullptr);
      EXPECT_EQ(m.word->text, c.word);
    }
  }
  EXPECT_THROW(WordList::Parse("banana\n", "t"), std::runtime_error);
  EXPECT_THROW(WordList::Parse("banana 4\n", "t"), std::runtime_error);
  try {
    WordList::Parse("apple 1\n\nbanana x\n", "words/fruit");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "words/fruit line 3: expected a word and its rarity 1, 2 or 3, got \"banana x\"");
  }
}

}  // namespace
}  // namespace island
