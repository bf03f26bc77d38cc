/*
 * Checks that the start time is picked out of a Linux stat line, and that the age reported for the
 * running test is plausible.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/ProcessStart.h"

namespace engine {
namespace {

TEST(ProcessStartTest, TheStartTimeIsFieldTwentyTwoCountedFromTheEndOfTheName) {
  // S is field 3 and the numbers 1 to 18 are fields 4 to 21, so 987654 is field 22.
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 19 20 21";
  struct Case {
    std::string stat;
    std::optional<unsigned long long> ticks;
  };
  const Case cases[] = {
      {"4242 (island)" + tail, 987654},
      {"4242 (a (b) c)" + tail, 987654},        // a name with spaces and parentheses
      {"4242 (island) S 1 2 3", std::nullopt},  // cut short
      {"4242 island" + tail, std::nullopt},     // no name
      {"4242 (island) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 x9 19", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StartTicksFromStat(c.stat), c.ticks) << c.stat;
}

TEST(ProcessStartTest, ThisProcessStartedBeforeNowAndNotLongAgo) {
  const std::optional<double> since = SecondsSinceProcessStart();
#ifdef __linux__
  ASSERT_TRUE(since.has_value());
  EXPECT_GE(*since, 0.0);
  // An hour is far more than a test run needs, yet it still catches a wrong unit.
  EXPECT_LT(*since, 3600.0);
#else
  EXPECT_FALSE(since.has_value());
#endif
}

}  // namespace
}  // namespace engine
