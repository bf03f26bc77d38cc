/*
 * Checks which JSON values the readers accept as an int, a float or a colour. The tests are tables
 * of JSON texts, parsed and handed to a reader together with an output variable. Success is
 * reported by the return value, and the int and colour tables also require a refused value to
 * leave the output as it was.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonValues.h"

namespace engine {
namespace {

using nlohmann::json;

// The edges every file reader relies on: what counts as an int and as a float.
TEST(JsonValuesTest, NumbersAtTheirLimits) {
  struct Case {
    const char* text;
    bool isInt;
    int asInt;
    bool isFloat;
  };
  // The integer rows step one past either end of a 32-bit int. 1e39 fits a double but not a float,
  // whose largest value is about 3.4e38.
  const Case cases[] = {
      {"7", true, 7, true},
      {"-2147483648", true, -2147483648, true},
      {"2147483647", true, 2147483647, true},
      {"2147483648", false, 0, true},
      {"-2147483649", false, 0, true},
      // Unsigned 64-bit: read as signed it would wrap round to -1.
      {"18446744073709551615", false, 0, true},
      {"3.0", false, 0, true},
      {"1e39", false, 0, false},
      {"-1e39", false, 0, false},
      {"\"3\"", false, 0, false},
      {"true", false, 0, false},
      {"null", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const json value = json::parse(c.text);
    // No row yields 12345, so a write before a refusal would show.
    int i = 12345;
    EXPECT_EQ(JsonValues::ReadInt(value, i), c.isInt);
    EXPECT_EQ(i, c.isInt ? c.asInt : 12345);  // untouched on refusal
    float f = 0;
    EXPECT_EQ(JsonValues::ReadFloat(value, f), c.isFloat);
  }
}

TEST(JsonValuesTest, ColoursAsHexOrChannels) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  // Being 0.25 in alpha too, it shows that a three-number array must set alpha to 1 itself.
  const Color kept{0.25f, 0.25f, 0.25f, 0.25f};
  const Case cases[] = {
      {R"("#FF8000")", true, Color::FromBytes(255, 128, 0)},
      {R"("#ff800040")", true, Color::FromBytes(255, 128, 0, 64)},
      {R"("#FF800")", false, kept},
      {R"("FF8000")", false, kept},
      {R"("#GG8000")", false, kept},
      {R"([1, 0.5, 0])", true, {1, 0.5f, 0, 1}},
      {R"([1, 0.5, 0, 0.25])", true, {1, 0.5f, 0, 0.25f}},
      {R"([1, 2, 0])", false, kept},
      {R"([1, -0.1, 0])", false, kept},
      {R"([1, 0.5])", false, kept},
      {R"([1, 0.5, 0, 1, 1])", false, kept},
      {R"({"r": 1})", false, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Color out = kept;
    EXPECT_EQ(JsonValues::ReadColor(json::parse(c.text), out), c.ok);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace engine
