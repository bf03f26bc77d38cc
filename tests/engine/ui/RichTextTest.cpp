/*
 * Checks how size tags in markup become runs of text with a font size, first through the parser
 * alone and then through a label that holds the text. The parser gets the markup and a base size
 * and fills a list of spans; the label supplies its own font size as that base.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"

namespace engine {
namespace {

struct MarkupCase {
  const char* markup;
  // In drawing order. Text outside valid size tags gets the base size.
  std::vector<TextSpan> spans;  // for base size 60
};

class RichTextParse : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextParse, SplitsIntoSizedRuns) {
  std::vector<TextSpan> spans;
  RichText::Parse(GetParam().markup, 60, spans);
  EXPECT_EQ(spans, GetParam().spans) << GetParam().markup;
}

// Sizes nest, and a percentage refers to the enclosing size: from 60, 50% gives 30, then 200% of
// that gives 60, not 120. Each close returns to the size before it, so d is 30 and e is 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(MarkupCase{"Lvl 3<size=40>/10</size>", {{"Lvl 3", 60}, {"/10", 40}}},
                      MarkupCase{"plain", {{"plain", 60}}}, MarkupCase{"", {}},
                      MarkupCase{"<SIZE=\"30\">a</Size>b", {{"a", 30}, {"b", 60}}},
                      MarkupCase{"a<size=50%>b<size=200%>c</size>d</size>e",
                                 {{"a", 60}, {"b", 30}, {"c", 60}, {"d", 30}, {"e", 60}}},
                      MarkupCase{"<size=40px>x", {{"x", 40}}},  // left open to the end
                      MarkupCase{"a</size>b", {{"ab", 60}}},    // unmatched close dropped
                      MarkupCase{"<size=60>same</size>size",
                                 {{"samesize", 60}}},        // runs of one size merge
                      MarkupCase{"<size=12.5></size>", {}},  // only tags: nothing to draw
                      MarkupCase{"<b>bold</b>", {{"<b>bold</b>", 60}}},  // other tags stay literal
                      MarkupCase{"<size=big>x", {{"<size=big>x", 60}}},  // not a number
                      MarkupCase{"<size=-5>x", {{"<size=-5>x", 60}}},
                      MarkupCase{"1 < 2 <size=20>3", {{"1 < 2 ", 60}, {"3", 20}}},
                      MarkupCase{"<size=20", {{"<size=20", 60}}}));

TEST(LabelText, ReparsesOnlyWhenTextOrSizeChange) {
  Label label;
  label.SetText("Lvl 3<size=40>/10</size>");
  EXPECT_EQ(label.plainText(), "Lvl 3/10");
  // An ASSERT, because the next line indexes the list.
  ASSERT_EQ(label.spans().size(), 2u);
  // The untagged run shows the label's initial font size.
  EXPECT_EQ(label.spans()[0].size, 36);
  // The label must still hold the markup, since the first run is rebuilt at 50 without a new
  // SetText.
  label.SetFontSize(50);
  EXPECT_EQ(label.spans()[0], (TextSpan{"Lvl 3", 50}));
  label.SetText("1.23K");
  EXPECT_EQ(label.spans(), (std::vector<TextSpan>{{"1.23K", 50}}));
}

}  // namespace
}  // namespace engine
