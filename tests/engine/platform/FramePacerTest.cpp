#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

using std::chrono::milliseconds;
using Clock = FramePacer::Clock;

milliseconds Ms(Clock::duration d) { return std::chrono::round<milliseconds>(d); }

TEST(FramePacerTest, AnUnknownRateIsSixtyHertz) {
  for (int rate : {0, -5}) {
    FramePacer pacer(rate);
    EXPECT_EQ(pacer.rate(), 60);
    EXPECT_EQ(Ms(pacer.interval()), milliseconds(17));
  }
  EXPECT_EQ(FramePacer(120).rate(), 120);
}

// Frames that each take `work` milliseconds at 100 Hz: how long the pacer waits after each.
TEST(FramePacerTest, QuickFramesWaitForTheBeatAndLateOnesDoNot) {
  struct Case {
    const char* what;
    std::vector<int> work;      // ms each frame takes
    std::vector<int> expected;  // ms waited after each
  };
  const Case cases[] = {
      {"quick frames fill their interval", {2, 2, 2, 2}, {0, 8, 8, 8}},
      {"a slightly late frame is made up by the next", {2, 12, 2, 2}, {0, 0, 6, 8}},
      {"a frame late by a whole interval restarts the beat", {2, 25, 2}, {0, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer(100);
    Clock::time_point now{};
    for (size_t i = 0; i < c.work.size(); ++i) {
      now += milliseconds(c.work[i]);
      const Clock::duration wait = pacer.Next(now);
      EXPECT_EQ(Ms(wait), milliseconds(c.expected[i])) << "frame " << i;
      now += wait;
    }
  }
}

TEST(FramePacerTest, ResetForgetsTheBeatAfterAPause) {
  FramePacer pacer(100);
  Clock::time_point now{};
  pacer.Next(now += milliseconds(2));
  pacer.Reset();
  // Half a second later: no catching up on the frames that were not drawn.
  EXPECT_EQ(pacer.Next(now += milliseconds(500)), Clock::duration::zero());
  EXPECT_EQ(Ms(pacer.Next(now += milliseconds(1))), milliseconds(9));
}

}  // namespace
}  // namespace engine
