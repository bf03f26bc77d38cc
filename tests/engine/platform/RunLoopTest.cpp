/*
 * Checks the desktop loop and the timing rules around it. The loop calls Step until it returns
 * false, resting longer after an idle step than the pacer asks for. The scripted run records the
 * time handed to each step, so the gaps can be measured once the loop has returned.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/FramePacer.h"
#include "engine/platform/RunLoop.h"

namespace engine {
namespace {

// A run that is over after its script of frames; `true` in the script is a frame in the
// background.
class ScriptedRun final : public FrameStepper {
 public:
  explicit ScriptedRun(std::vector<bool> background) : background_(std::move(background)) {}
  bool Step(double now) override {
    times.push_back(now);
    // The time is pushed first, so size - 1 is this step's place in the script, and idle() then
    // describes the step just made.
    idle_ = background_[times.size() - 1];
    return times.size() < background_.size();
  }
  bool idle() const override { return idle_; }
  std::vector<double> times;

 private:
  std::vector<bool> background_;
  bool idle_ = false;
};

TEST(RunLoopTest, TheDesktopLoopStepsUntilTheRunIsOverWaitingLongerInTheBackground) {
  ScriptedRun run({false, true, false, false});
  FramePacer pacer(1000);
  RunDesktopLoop(run, &pacer);
  ASSERT_EQ(run.times.size(), 4u) << "the step that said the run is over is the last";
  for (size_t i = 1; i < run.times.size(); ++i) EXPECT_GT(run.times[i], run.times[i - 1]);
  // Frame 1 is the background one, so the rest lies between times 1 and 2, far above the 1 ms beat
  // of a 1000 Hz pacer.
  EXPECT_GE(run.times[2] - run.times[1], 0.045) << "a background frame is followed by a rest";
  EXPECT_LT(run.times[3] - run.times[2], 0.045) << "drawn frames follow the pacer's beat";
}

TEST(RunLoopTest, TheFrameClockCountsFromTheLastTickAndTheGameStepIsBounded) {
  FrameClock clock;
  EXPECT_EQ(clock.Tick(100.0), 0.0) << "nothing came before the first tick";
  EXPECT_DOUBLE_EQ(clock.Tick(100.25), 0.25);
  EXPECT_DOUBLE_EQ(clock.Tick(100.25), 0.0);
  EXPECT_FLOAT_EQ(FrameClock::GameStep(0.25), FrameClock::kMaxFrameTime);
  EXPECT_EQ(FramePacer::RateFor(60, true, false), 30);
  EXPECT_EQ(FramePacer::RateFor(0, true, false), 30) << "an unknown display is 60 Hz";
  EXPECT_EQ(FramePacer::RateFor(60, true, true), 60) << "a fixed step keeps the rate";
  EXPECT_EQ(FramePacer::RateFor(144, false, false), 144);
}

}  // namespace
}  // namespace engine
