// Plain decimal numbers from text files (touch scripts, rich-text sizes), read alike on the
// desktop and in the browser build, whose C++ library reads them another way.
#include <gtest/gtest.h>

#include "engine/core/DecimalText.h"

namespace engine {
namespace {

TEST(ParseDecimal, WholeTextAsANumberOrNothing) {
  const std::pair<const char*, double> good[] = {
      {"0", 0},      {"12", 12},       {"-0.5", -0.5}, {"1.", 1},         {".25", 0.25},
      {"1e3", 1000}, {"2.5E-1", 0.25}, {"1e+2", 100},  {"0012.50", 12.5},
  };
  for (const auto& [text, expected] : good) {
    double value = -7;
    EXPECT_TRUE(ParseDecimal(text, value)) << text;
    EXPECT_DOUBLE_EQ(value, expected) << text;
  }
  const char* bad[] = {"",  "+1", " 1",  "1 ",  "1,5",  "0x10", "inf",   "nan", "-",
                       ".", "1e", "1e+", "--1", "1..2", "e5",   "1e400", "12px"};
  for (const char* text : bad) {
    double value = -7;
    EXPECT_FALSE(ParseDecimal(text, value)) << text;
    EXPECT_EQ(value, -7) << text << " must leave the value alone";
  }
}

TEST(ParseDecimal, FloatsOutOfRangeAreRefused) {
  float value = 3;
  EXPECT_TRUE(ParseDecimal("0.1", value));
  EXPECT_FLOAT_EQ(value, 0.1f);
  EXPECT_FALSE(ParseDecimal("1e39", value));  // a double, but past the largest float
  EXPECT_FLOAT_EQ(value, 0.1f);
}

}  // namespace
}  // namespace engine
