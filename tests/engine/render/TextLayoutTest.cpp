#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// The tests need this font installed at this path; without it the suite's set-up fails.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextLayoutTest : public ::testing::Test {
 protected:
  // Loading is done once per suite because the font is only read afterwards. Tests that need to
  // load something else use a Font of their own.
  static void SetUpTestSuite() {
    font_ = new Font();
    std::string error;
    ASSERT_TRUE(font_->Load(kFontPath, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }

  // Lays `text` out at 20 px in a 1000 x 500 box whose bottom-left is the origin.
  TextLayout& Lay(std::string_view text, TextStyle style = {}, Rect box = {0, 0, 1000, 500}) {
    if (style.size == TextStyle{}.size) style.size = 20.0f;
    layout_.Layout(*font_, text, style, box);
    return layout_;
  }

  static inline Font* font_ = nullptr;
  TextLayout layout_;
};

TEST_F(TextLayoutTest, FontBakesTheCharactersTheGameShows) {
  for (uint32_t c : {uint32_t('A'), uint32_t('z'), 0xE9u /* é */, 0xDFu /* ß */, 0x0416u /* Ж */,
                     0x03A9u /* Ω */, 0x20ACu /* € */, 0x2026u /* … */}) {
    EXPECT_TRUE(font_->Has(c)) << std::hex << c;
  }
  // Not baked: drawn as the fallback, never a crash.
  EXPECT_FALSE(font_->Has(0x4E2Du));
  // A character without a glyph gets the one for '?', so callers need no check of their own before
  // using the result.
  EXPECT_EQ(font_->Find(0x4E2Du).codepoint, uint32_t('?'));
  EXPECT_GT(font_->Ascent(), 0.0f);
  EXPECT_LT(font_->Descent(), 0.0f);
  // The atlas holds one byte per pixel.
  EXPECT_EQ(font_->Atlas().size(), size_t(font_->AtlasWidth()) * size_t(font_->AtlasHeight()));
  // Kerning pulls "AV" together.
  EXPECT_LT(font_->Kerning('A', 'V'), 0.0f);
}

// The baked atlas is kept in a file and read back instead of baking, exactly as baked; another
// font or a damaged file is baked afresh (and the file made right again).
TEST_F(TextLayoutTest, TheAtlasIsKeptAndReadBackUntilTheFontChanges) {
  test::TempDir dir;
  const std::filesystem::path cache = dir.path() / "cache" / "ui-font.atlas";
  // Compares the whole atlas and a sample of the rest: the ascent, one kerning pair and four
  // characters. 0x4E2D is not baked, so it checks that the fallback is the same as well.
  auto same = [](const Font& a, const Font& b) {
    if (a.Atlas() != b.Atlas() || a.GlyphCount() != b.GlyphCount() || a.Ascent() != b.Ascent() ||
        a.Kerning('A', 'V') != b.Kerning('A', 'V'))
      return false;
    for (uint32_t c : {uint32_t('g'), 0x416u, 0x20ACu, 0x4E2Du}) {
      const Glyph &x = a.Find(c), &y = b.Find(c);
      if (x.codepoint != y.codepoint || x.advance != y.advance || x.uvMin != y.uvMin ||
          x.uvMax != y.uvMax || x.offset != y.offset)
        return false;
    }
    return true;
  };
  std::string error;
  Font baked;
  // The test does not make the "cache" folder, so Load has to create it along with the file.
  ASSERT_TRUE(baked.Load(kFontPath, cache, &error)) << error;
  EXPECT_FALSE(baked.FromCache());
  ASSERT_TRUE(std::filesystem::exists(cache));
  Font kept;
  ASSERT_TRUE(kept.Load(kFontPath, cache, &error)) << error;
  EXPECT_TRUE(kept.FromCache());
  EXPECT_TRUE(same(kept, *font_));

  // Another font file: baked, not taken from the cache of the first.
  const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  Font other;
  // The same cache path is used on purpose. The file must be rejected for this font and then
  // overwritten, which the next load shows by reading it back.
  ASSERT_TRUE(other.Load(bold, cache, &error)) << error;
  EXPECT_FALSE(other.FromCache());
  EXPECT_NE(other.Atlas(), font_->Atlas());
  Font otherKept;
  ASSERT_TRUE(otherKept.Load(bold, cache, &error)) << error;
  EXPECT_TRUE(otherKept.FromCache());

  // A damaged cache (one byte flipped, or cut short) is noticed, baked again and rewritten.
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut short" : "one byte flipped");
    std::string bytes = test::ReadFile(cache);
    if (cut) {
      bytes.resize(bytes.size() / 2);
    } else {
      // An exclusive or with a value other than zero changes the byte whatever it held, so the
      // damage is certain.
      bytes[bytes.size() / 2] ^= 0x5a;
    }
    test::WriteFile(cache, bytes);
    // Must exist before the load so that it catches the message, which has to appear exactly once.
    LogCapture log;
    Font again;
    ASSERT_TRUE(again.Load(bold, cache, &error)) << error;
    EXPECT_FALSE(again.FromCache());
    EXPECT_TRUE(same(again, otherKept));
    EXPECT_EQ(log.Count("damaged"), 1) << log.text();
    Font healed;
    ASSERT_TRUE(healed.Load(bold, cache, &error));
    EXPECT_TRUE(healed.FromCache());
  }
}

TEST_F(TextLayoutTest, BadFontFilesGiveOneLineErrors) {
  Font font;
  std::string error;
  EXPECT_FALSE(font.Load("/no/such/font.ttf", &error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
  EXPECT_FALSE(font.LoadFromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'},
                                   "junk.ttf", &error));
  EXPECT_EQ(error, "not a TrueType font: junk.ttf");
  EXPECT_FALSE(font.LoadFromMemory({}, "empty.ttf", &error));
  // The same font has now failed to load three times, and a lookup still has to return a glyph,
  // one of zero width.
  EXPECT_EQ(font.Find('A').size.x, 0.0f) << "an unloaded font finds nothing, safely";
}

// Sizes nest like a stack: a closing tag goes back to the size before it, as in 10, 30, 10, 20 for
// the second case. A percentage is taken of the size around it, so 150% of 20 is 30. A tag left
// open lasts to the end, and size 0 still yields a glyph.
TEST_F(TextLayoutTest, SizeTagsChangeTheSizeOfTheirRun) {
  struct Case {
    const char* text;
    std::vector<float> sizes;  // expected size of each drawn glyph
  };
  const Case cases[] = {
      {"a<size=40>b</size>c", {20, 40, 20}},
      {"<size=10>a<size=30>b</size>c</size>d", {10, 30, 10, 20}},
      {"<size=150%>a</size>b", {30, 20}},
      {"<size=12.5px>a",
       {
           12.5f,
       }},
      {"<size=0>a</size>b", {0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto glyphs = Lay(c.text).Glyphs();
    ASSERT_EQ(glyphs.size(), c.sizes.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
      // A glyph's scale is relative to the size the font was baked at, so multiplying the two
      // gives back the size in pixels.
      EXPECT_NEAR(glyphs[i].scale * font_->BakeSize(), c.sizes[i], 1e-3f) << "glyph " << i;
    }
  }
}

TEST_F(TextLayoutTest, TagsThatAreNotUnderstoodAreShownAsWritten) {
  for (const char* text :
       {"<size=>x", "<size=abc>x", "<size=20x", "</size>x", "<b>x</b>", "a < b"}) {
    SCOPED_TRACE(text);
    // Spaces place no glyph, so the expected count is that of the other characters: "a < b" gives
    // 3 and "<b>x</b>" gives 8.
    std::string visible;
    for (char ch : std::string(text))
      if (ch != ' ') visible += ch;
    EXPECT_EQ(Lay(text).Glyphs().size(), visible.size());
  }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
  // The width of two words is measured, and the cases use one pixel more or less. With one more,
  // "aaa aaa aaa" breaks into two lines; with one less, each word gets its own line and there are
  // three.
  const float twoWords = layout_.Measure(*font_, "aaa aaa", 20.0f).x;
  struct Case {
    const char* text;
    float width;
    bool wrap;
    int lines;
  };
  const Case cases[] = {
      {"one", 1000, false, 1},
      {"one\ntwo\nthree", 1000, false, 3},
      {"one\n\nthree", 1000, false, 3},
      {"one\r\ntwo", 1000, false, 2},
      {"aaa aaa aaa", 1000, true, 1},
      {"aaa aaa aaa", twoWords + 1.0f, true, 2},
      {"aaa aaa aaa", twoWords - 1.0f, true, 3},
      {"aaa aaa aaa", twoWords - 1.0f, false, 1},
      {"aaa aaa\naaa aaa", twoWords - 1.0f, true, 4},
      {"", 1000, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    TextStyle style;
    style.wrap = c.wrap;
    TextLayout& layout = Lay(c.text, style, Rect{0, 0, c.width, 500});
    EXPECT_EQ(layout.LineCount(), c.lines);
    for (const PlacedGlyph& g : layout.Glyphs()) {
      EXPECT_GE(g.pen.x, 0.0f) << "a wrapped line starts at the left edge";
    }
  }
  // A word longer than the line is broken where it overflows, and every piece fits.
  TextStyle style;
  style.wrap = true;
  TextLayout& layout = Lay("Unbreakablewordthatislongerthantheline", style, Rect{0, 0, 120, 500});
  EXPECT_GT(layout.LineCount(), 2);
  EXPECT_LE(layout.Size().x, 120.0f);
  // The word has 38 letters: breaking it must neither lose one nor add a hyphen.
  EXPECT_EQ(layout.Glyphs().size(), 38u);
}

// A name or an answer in a narrow bubble: with a minimum scale the text is drawn smaller to
// fit the width, whole, before anything wraps; past that scale it wraps as usual.
TEST_F(TextLayoutTest, AMinimumScaleShrinksTextToTheWidthBeforeItWraps) {
  const float word = layout_.Measure(*font_, "Pomegranate", 20.0f).x;
  struct Case {
    const char* text;
    float width;
    float minScale;
    int lines;
    float fit;  // expected scale, 0: width / natural width
  };
  const Case cases[] = {
      {"Pomegranate", word * 0.7f, 1.0f, 2, 1.0f},    // no minimum: the word is broken
      {"Pomegranate", word * 0.7f, 0.5f, 1, 0.0f},    // drawn at 0.7 of its size, whole
      {"Pomegranate", word * 0.7f, 0.8f, 2, 0.8f},    // no smaller than the minimum, then wraps
      {"Pomegranate", word + 1.0f, 0.5f, 1, 1.0f},    // fits: drawn as it is
      {"Pomegranate", word, 0.5f, 1, 1.0f},           // exactly as wide: drawn as it is
      {"Passion fruit", word * 0.9f, 0.5f, 1, 0.0f},  // shrinks rather than breaking at the space
      {"Lvl 3<size=10>/10</size>", 40.0f, 0.3f, 1, 0.0f},  // a tagged run shrinks with the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width) + " at least " +
                 std::to_string(c.minScale));
    const float natural = layout_.Measure(*font_, c.text, 20.0f).x;
    TextStyle style;
    style.wrap = true;
    style.minScale = c.minScale;
    TextLayout& layout = Lay(c.text, style, Rect{0, 0, c.width, 500});
    EXPECT_EQ(layout.LineCount(), c.lines);
    EXPECT_LE(layout.Size().x, c.width);
    const float fit = c.fit > 0.0f ? c.fit : c.width / natural;
    EXPECT_NEAR(layout.FitScale(), fit, 0.002f);
    if (c.lines == 1) {
      EXPECT_NEAR(layout.Size().x, natural * layout.FitScale(), 0.01f);
    }
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsRectangle) {
  const Rect box{100, 100, 400, 300};
  const float width = layout_.Measure(*font_, "Gold", 20.0f).x;
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    float left;      // expected line start
    float baseline;  // expected baseline, roughly
  };
  // Font metrics are in baked pixels and are brought to 20 px here. The baseline lies one ascent
  // below the top of the block.
  const float ascent = font_->Ascent() * 20.0f / font_->BakeSize();
  const float height = layout_.Measure(*font_, "Gold", 20.0f).y;
  // The box spans x 100 to 500 and y 100 to 400, with y upwards, so its centre is (300, 250). The
  // block's top is at 400 for Top, 250 + height / 2 for Middle and 100 + height for Bottom.
  const Case cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, 100, 400 - ascent},
      {HorizontalAlign::Right, VerticalAlign::Top, 500 - width, 400 - ascent},
      {HorizontalAlign::Centre, VerticalAlign::Middle, 300 - width / 2, 250 + height / 2 - ascent},
      {HorizontalAlign::Left, VerticalAlign::Bottom, 100, 100 + height - ascent},
  };
  for (const Case& c : cases) {
    // Shows the case as one number, with the horizontal value in the tens and the vertical one in
    // the units.
    SCOPED_TRACE(int(c.horizontal) * 10 + int(c.vertical));
    TextStyle style;
    style.horizontal = c.horizontal;
    style.vertical = c.vertical;
    const auto glyphs = Lay("Gold", style, box).Glyphs();
    ASSERT_FALSE(glyphs.empty());
    EXPECT_NEAR(glyphs.front().pen.x, c.left, 1.0f);
    EXPECT_NEAR(glyphs.front().pen.y, c.baseline, 1.0f);
  }
}

TEST_F(TextLayoutTest, MeasureScalesWithSizeAndIgnoresTrailingSpaces) {
  const glm::vec2 small = layout_.Measure(*font_, "Coconut", 20.0f);
  const glm::vec2 big = layout_.Measure(*font_, "Coconut", 40.0f);
  EXPECT_NEAR(big.x, small.x * 2.0f, 1.0f);
  EXPECT_NEAR(big.y, small.y * 2.0f, 0.5f);
  // Trailing spaces must not count, or right-aligned and centred lines would be shifted to the
  // left.
  EXPECT_FLOAT_EQ(layout_.Measure(*font_, "Coconut   ", 20.0f).x, small.x);
  EXPECT_NEAR(layout_.Measure(*font_, "a\nb", 20.0f).y, small.y * 2.0f, 0.5f);
  // A larger run makes its line taller.
  EXPECT_GT(layout_.Measure(*font_, "a<size=40>b</size>", 20.0f).y, small.y * 1.9f);
  EXPECT_EQ(layout_.Measure(*font_, "", 20.0f).x, 0.0f);
}

TEST_F(TextLayoutTest, BrokenUtf8ShowsReplacementsAndKeepsTheRest) {
  // The cases are a cut two-byte sequence, a lead byte followed by a plain character, a cut
  // three-byte sequence, a well-formed four-byte character and an overlong form. Some literals are
  // split before the "b" because a hex escape takes in every hex digit that follows, and b is one.
  const char cases[][12] = {"a\xC3", "a\xC3(b", "a\xE2\x82",
                            "a\xF0\x9F\x98\x80"
                            "b",
                            "a\xC0\xAF"
                            "b"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const auto glyphs = Lay(text).Glyphs();
    // The number of replacement glyphs is left open; what counts is that the "a" survives and
    // something follows it.
    ASSERT_GE(glyphs.size(), 2u);
    EXPECT_EQ(glyphs.front().glyph->codepoint, uint32_t('a'));
  }
  // Five bytes give four glyphs, since the last two form one character.
  const auto accented = Lay("caf\xC3\xA9").Glyphs();
  ASSERT_EQ(accented.size(), 4u);
  EXPECT_EQ(accented.back().glyph->codepoint, 0xE9u);
}

}  // namespace
}  // namespace engine
