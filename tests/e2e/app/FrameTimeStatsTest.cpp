#include <gtest/gtest.h>

#include "app/FrameTimeStats.h"

namespace island {
namespace {

TEST(FrameTimeStats, PercentilesReadTheSlowFramesAPlayerFeels) {
  FrameTimeStats stats;
  EXPECT_EQ(stats.Percentile(0.5), 0.0) << "no frames yet";
  for (int i = 0; i < 95; ++i) stats.Add(0.0166);
  for (int i = 0; i < 4; ++i) stats.Add(0.033);  // a few dropped frames
  stats.Add(0.4);                                // one hitch, longer than the histogram
  stats.Add(-1.0);                               // a clock that went backwards: not a frame
  const nlohmann::json r = stats.Report();
  EXPECT_EQ(r["frames"], 100);
  struct Case {
    const char* key;
    double ms;
  };
  for (const Case& c :
       {Case{"p50", 16.7}, Case{"p90", 16.7}, Case{"p99", 33.1}, Case{"max", 400.0}}) {
    SCOPED_TRACE(c.key);
    EXPECT_NEAR(r[c.key].get<double>(), c.ms, 0.051);
  }
  EXPECT_NEAR(r["mean"].get<double>(), (95 * 16.6 + 4 * 33.0 + 400.0) / 100.0, 0.01);
  EXPECT_NEAR(stats.Percentile(1.0), 400.0, 1e-9);
}

}  // namespace
}  // namespace island
