#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "bot/Timeline.h"
#include "engine/core/Scene.h"
#include "game/progress/RunStats.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

// Runs `seconds` of game time at one frame a second (a sample each), with the nuggets
// counting the seconds so each CSV line and sample says which second it is.
void Play(engine::Scene& scene, Timeline& timeline, int seconds) {
  RunStats& stats = scene.Service<RunStats>();
  for (int s = 0; s < seconds; ++s) {
    stats.nuggetsCollected = static_cast<int>(scene.time().time + 0.5);
    timeline.AfterFrame();
    scene.Step(1.0f);
  }
}

TEST(TimelineTest, EverySecondGoesToTheFileAndTheChartKeepsAThinnedBoundedSeries) {
  engine::test::TempDir dir;
  engine::Scene scene;
  Timeline timeline(scene, dir / "t.csv", true);
  // Long enough to thin twice: more than four times the most kept.
  const int seconds = static_cast<int>(4 * Timeline::kMaxKept + 123);
  Play(scene, timeline, seconds);
  timeline.Finish();

  std::istringstream csv(engine::test::ReadFile(dir / "t.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, Timeline::Header());
  int rows = 0;
  while (std::getline(csv, line)) {
    ASSERT_EQ(line.substr(0, line.find(',')), std::to_string(rows)) << "row " << rows;
    ++rows;
  }
  EXPECT_EQ(rows, seconds);

  const std::vector<Timeline::Sample>& kept = timeline.samples();
  EXPECT_LE(kept.size(), Timeline::kMaxKept + 1);
  EXPECT_GE(kept.size(), Timeline::kMaxKept / 2);
  EXPECT_EQ(timeline.stride(), 8);
  // Evenly spaced from the first second, and the latest one is there to end the chart on.
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    ASSERT_EQ(kept[i].second, static_cast<int>(i) * timeline.stride()) << i;
    ASSERT_EQ(kept[i].nuggetsCollected, kept[i].second);
  }
  EXPECT_EQ(kept.back().second, seconds - 1);
}

TEST(TimelineTest, AShortRunKeepsEverySecondAndNoFileIsWrittenWhenNoneIsAsked) {
  engine::Scene scene;
  Timeline timeline(scene, {}, true);
  Play(scene, timeline, 90);
  timeline.Finish();
  ASSERT_EQ(timeline.samples().size(), 90u);
  EXPECT_EQ(timeline.stride(), 1);
  EXPECT_EQ(timeline.samples()[89].second, 89);
}

TEST(TimelineTest, AFileThatCannotBeWrittenIsNamedBeforeTheRun) {
  engine::test::TempDir dir;
  engine::Scene scene;
  try {
    Timeline timeline(scene, dir / "missing" / "t.csv", false);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing/t.csv"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace island
