/*
 * Drives the analytics log against a temporary directory and a clock moved by hand, then reads the
 * written file back and compares it byte for byte. Each event is one JSON line stamped with the
 * clock's time in UTC, and the calls add to the file that is already there. The failure cases put
 * something else where the directory or the file should be and check the error text or the
 * captured log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

constexpr int64_t kDec23At1044 = 1'798'022'640'000;  // 2026-12-23T10:44:00Z

TEST(AnalyticsTest, GameStartedIsOneJsonLineWithoutALevel) {
  TempDir dir;
  ManualWallClock clock(kDec23At1044);
  Analytics analytics(dir.path() / "data", clock);  // created on first use
  ASSERT_TRUE(analytics.GameStarted());
  // 61,999 ms is 1 minute and 1.999 seconds, so the second stamp is 10:45:01. Rounding to the
  // nearest second would give 10:45:02.
  clock.Advance(61'999);
  ASSERT_TRUE(analytics.GameStarted());
  EXPECT_EQ(analytics.events(), 2);
  EXPECT_EQ(ReadFile(dir.path() / "data" / "events.jsonl"),
            "{\"event\":\"game_started\",\"time\":\"2026-12-23T10:44:00Z\"}\n"
            "{\"event\":\"game_started\",\"time\":\"2026-12-23T10:45:01Z\"}\n");
}

TEST(AnalyticsTest, AppendsAfterEarlierRunsAndMendsACutOffLine) {
  TempDir dir;
  // The second line has no newline. Appending straight after it would glue the new event to the
  // fragment, so a newline has to be written first and the fragment stays as a line of its own.
  WriteFile(dir.path() / "events.jsonl",
            "{\"event\":\"game_started\",\"time\":\"2026-12-22T08:00:00Z\"}\n{\"event\":\"ga");
  ManualWallClock clock(kDec23At1044);
  Analytics analytics(dir.path(), clock);
  ASSERT_TRUE(analytics.GameStarted());
  EXPECT_EQ(ReadFile(dir.path() / "events.jsonl"),
            "{\"event\":\"game_started\",\"time\":\"2026-12-22T08:00:00Z\"}\n{\"event\":\"ga\n"
            "{\"event\":\"game_started\",\"time\":\"2026-12-23T10:44:00Z\"}\n");
  // The count covers events logged through this object, not the lines left by earlier runs.
  EXPECT_EQ(analytics.events(), 1);
}

TEST(AnalyticsTest, DataDirectoryThatIsAFileFails) {
  TempDir dir;
  WriteFile(dir.path() / "data", "a file where the directory should be");
  ManualWallClock clock;
  Analytics analytics(dir.path() / "data", clock);
  std::string error;
  EXPECT_FALSE(analytics.GameStarted(&error));
  EXPECT_THAT(error, ::testing::StartsWith("analytics: cannot open"));
  EXPECT_EQ(ReadFile(dir.path() / "data"), "a file where the directory should be");
}

TEST(AnalyticsTest, TheLogIsTheOwnersAloneAndAFailureIsLoggedOnce) {
  TempDir dir;
  ManualWallClock clock;
  WriteFile(dir.path() / "events.jsonl", "");
  // The file starts out open to everyone, so the check below shows that the mode of an existing
  // log is narrowed too, not just that of a new one.
  std::filesystem::permissions(dir.path() / "events.jsonl", std::filesystem::perms::all);
  Analytics analytics(dir.path(), clock);
  ASSERT_TRUE(analytics.GameStarted());
  EXPECT_EQ(std::filesystem::status(dir.path() / "events.jsonl").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A log that cannot be written (a folder in its place) is said once, however many events.
  Analytics blocked(dir.path() / "blocked", clock);
  std::filesystem::create_directories(dir.path() / "blocked" / "events.jsonl");
  // The capture has to exist before the first failing call, because that is the one that logs.
  LogCapture log;
  EXPECT_FALSE(blocked.GameStarted());
  EXPECT_FALSE(blocked.GameStarted());
  EXPECT_EQ(log.Count("analytics: cannot open"), 1) << log.text();
}

TEST(AnalyticsTest, TimesAreUtcSecondsRoundedDown) {
  EXPECT_EQ(Analytics::FormatTime(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(Analytics::FormatTime(kDec23At1044 + 999), "2026-12-23T10:44:00Z");
  // Division that truncates toward zero would turn -1 ms into second 0 and print 1970.
  EXPECT_EQ(Analytics::FormatTime(-1), "1969-12-31T23:59:59Z");
  // 951,782,400 seconds are exactly 11,016 days, which lands on the leap day of a century year
  // divisible by 400.
  EXPECT_EQ(Analytics::FormatTime(951'782'400'000), "2000-02-29T00:00:00Z");
}

}  // namespace
}  // namespace engine::test
