// What the word round costs per frame: a frame in play with nothing typed (keyboard up, field
// focused, computer players answering now and then), a frame in which a hardware key types a
// letter (key click, keyboard text, field, bubble), and reading the answer forms. "allocs"
// counts heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "bench/support/AllocationCounter.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "game/progress/Extensions.h"
#include "game/text/WordRoundController.h"
#include "tests/game/fixture/GameWorld.h"

namespace {

using island::testing::GameWorld;

std::string WordsScene() {
  std::ifstream in(GameWorld::AssetDir() / "scenes" / "words.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A round in play, the keyboard up. Rounds are long enough for the whole measurement.
void StartRound(GameWorld& world) {
  world.Load(WordsScene());
  world.Get<island::WordRoundController>("Managers").roundSeconds = 1e6f;
  world.Run(2.5);
}

void BM_WordRoundFrame(benchmark::State& state) {
  engine::LogCapture quiet;
  GameWorld world;
  StartRound(world);
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) world.Step();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WordRoundFrame)->Unit(benchmark::kMicrosecond);

void BM_WordRoundFrameTypingAKey(benchmark::State& state) {
  engine::LogCapture quiet;
  GameWorld world;
  StartRound(world);
  int typed = 0;
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) {
    // Letters, and every 20th key Enter, which sends the answer and empties the text.
    world.scene().input().PushKeyDown(++typed % 20 ? 'a' + typed % 26 : engine::KeyCode::Return);
    world.Step();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WordRoundFrameTypingAKey)->Unit(benchmark::kMicrosecond);

void BM_AnswerFromJson(benchmark::State& state) {
  const std::string json = R"({"V": "pineapple", "P": "2", "OV": ["pine apple", "ananas"]})";
  for (auto _ : state) benchmark::DoNotOptimize(island::Extensions::ParseAnswer(json));
}
BENCHMARK(BM_AnswerFromJson);

void BM_AnswerXmlRoundTrip(benchmark::State& state) {
  const island::Answer answer("pineapple", 2, {"pine apple", "ananas"});
  for (auto _ : state) {
    const std::string xml = island::Extensions::Serialize(&answer);
    benchmark::DoNotOptimize(island::Extensions::Deserialize<island::Answer>(xml));
  }
}
BENCHMARK(BM_AnswerXmlRoundTrip);

// Reading back a stored round of N answers: one pass over the list, so the time per answer
// stays the same from a minute's round to one far beyond what the store keeps.
void BM_StoredRoundRead(benchmark::State& state) {
  island::WordRoundRecord record{"A fruit", 0, {}};
  for (int64_t i = 0; i < state.range(0); ++i)
    record.Answers.emplace_back("w" + std::to_string(i), static_cast<int>(i % 4));
  const std::string xml = island::Extensions::Serialize(&record);
  for (auto _ : state) {
    benchmark::DoNotOptimize(island::Extensions::Deserialize<island::WordRoundRecord>(xml));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_StoredRoundRead)
    ->Arg(30)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
