/*
 * Checks where log lines go: to the innermost live LogCapture, or to stderr when there is none.
 * Captures nest by scope, and lines written by several threads must each be recorded whole.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(Log, CaptureCollectsLinesAndNestedCapturesRestoreTheOuterOne) {
  LogCapture outer;
  LogWarning("first");
  {
    LogCapture inner;
    LogError("inner only");
    ASSERT_EQ(inner.lines().size(), 1u);
    EXPECT_EQ(inner.lines()[0].level, LogLevel::Error);
  }
  LogInfo("second");
  // The inner capture kept its line to itself, and text() joins lines with a newline between them
  // but none at the end.
  EXPECT_EQ(outer.text(), "first\nsecond");
  EXPECT_EQ(outer.Count("inner"), 0);
}

// A developer's trace reaches a sink that asks for everything, not the player's terminal.
TEST(Log, DebugLinesReachASinkButNotTheDefaultOutput) {
  {
    LogCapture capture;
    LogDebug("trace");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Debug);
  }
  ::testing::internal::CaptureStderr();
  // No capture is alive here, so both lines take the default route.
  LogDebug("a trace nobody asked for");
  LogInfo("worth knowing");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "worth knowing\n");
}

TEST(Log, LinesFromSeveralThreadsArriveWhole) {
  LogCapture capture;
  auto writer = [] {
    for (int i = 0; i < 200; ++i) LogInfo("a whole line from a thread");
  };
  std::thread a(writer), b(writer);
  a.join();
  b.join();
  // Two writers of 200 lines make 400. The equal total below shows that no fragments were recorded
  // beside the whole lines.
  EXPECT_EQ(capture.Count("a whole line from a thread"), 400);
  EXPECT_EQ(capture.lines().size(), 400u);
}

}  // namespace
}  // namespace engine
