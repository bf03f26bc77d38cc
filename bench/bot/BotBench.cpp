// What the autopilot costs per frame on the real island, against the same game stepped with
// no one playing, how fast a played minute of the game simulates, and whether a long headless
// game keeps its memory flat.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/HeadlessRun.h"
#include "app/IslandOptions.h"
#include "bot/Autopilot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct PlayedIsland {
  std::filesystem::path dir;
  std::unique_ptr<island::GameSession> session;
  std::unique_ptr<island::Autopilot> bot;

  explicit PlayedIsland(bool withBot) {
    std::string d = (std::filesystem::temp_directory_path() / "island-bench-XXXXXX").string();
    if (!mkdtemp(d.data())) throw std::runtime_error("mkdtemp");
    dir = d;
    island::IslandOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    session = std::make_unique<island::GameSession>(options, true);
    if (withBot) bot = std::make_unique<island::Autopilot>(session->scene(), 1);
  }
  ~PlayedIsland() {
    bot.reset();
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Frame() {
    if (bot) bot->BeforeFrame();
    session->Step(kDt);
  }
};

// One frame of the island a few minutes into a game (palms and a factory bought, coconuts
// on the way): the bot deciding and touching, and the game stepping.
void BM_FrameWithAutopilot(benchmark::State& state) {
  PlayedIsland island(true);
  for (int i = 0; i < 60 * 180; ++i) island.Frame();
  for (auto _ : state) island.Frame();
}
BENCHMARK(BM_FrameWithAutopilot)->Unit(benchmark::kMicrosecond);

// The bot alone: its look at the island and its touch for one frame, without the game step.
void BM_AutopilotDecisionOnly(benchmark::State& state) {
  PlayedIsland island(true);
  for (int i = 0; i < 60 * 180; ++i) island.Frame();
  for (auto _ : state) {
    island.bot->BeforeFrame();
    island.session->scene().input().EndFrame();  // the touch it pushed goes nowhere
  }
}
BENCHMARK(BM_AutopilotDecisionOnly)->Unit(benchmark::kMicrosecond);

// A whole played minute from a fresh start, in game frames at 60 per second.
void BM_PlayedMinute(benchmark::State& state) {
  for (auto _ : state) {
    PlayedIsland island(true);
    for (int i = 0; i < 60 * 60; ++i) island.Frame();
  }
  state.SetItemsProcessed(state.iterations() * 60 * 60);
}
BENCHMARK(BM_PlayedMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

// The process's resident size now and its peak since the last ResetPeakResident, in MB.
struct Resident {
  double now = 0.0;
  double peak = 0.0;
};

Resident ReadResident() {
  Resident r;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kb = 0.0;
    if (key == "VmRSS:" && status >> kb) r.now = kb / 1024.0;
    if (key == "VmHWM:" && status >> kb) r.peak = kb / 1024.0;
  }
  return r;
}

// Lets the peak start again from the present size, so one run's peak is its own.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Ten hours of game time played by the autopilot headless from a fresh store (seed 1, 60
// frames a second), as `island --headless --autopilot --seconds 36000` plays them; Arg 1 also
// records the timeline and the chart. The resident size after the first hour and at the end
// of the tenth, and the peak up to each: a game that keeps its memory flat grows by well
// under 2 MB between them.
void BM_HeadlessSoak(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  for (auto _ : state) {
    std::string d = (std::filesystem::temp_directory_path() / "island-soak-XXXXXX").string();
    if (!mkdtemp(d.data())) throw std::runtime_error("mkdtemp");
    const std::filesystem::path dir = d;
    island::IslandOptions options;
    options.headless = true;
    options.autopilot = true;
    options.seconds = 36000.0;
    options.dataDir = dir.string();
    if (recording) {
      options.timelineFile = (dir / "timeline.csv").string();
      options.chartFile = (dir / "chart.svg").string();
    }
    ResetPeakResident();
    Resident hour;
    {
      island::HeadlessGame game(options);
      const long hourFrames = std::lround(3600.0 / options.dt);
      while (game.run().frames() < hourFrames) game.Step(0.0);
      hour = ReadResident();
      while (game.Step(0.0)) {
      }
      const Resident end = ReadResident();
      game.Finish();
      state.counters["rss_1h_MB"] = hour.now;
      state.counters["rss_10h_MB"] = end.now;
      state.counters["growth_MB"] = end.now - hour.now;
      state.counters["peak_1h_MB"] = hour.peak;
      state.counters["peak_10h_MB"] = end.peak;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}
BENCHMARK(BM_HeadlessSoak)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
