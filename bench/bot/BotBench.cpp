// What the autopilot costs per frame on the real island, against the same game stepped with
// no one playing, and how fast a played minute of the game simulates.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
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

}  // namespace
