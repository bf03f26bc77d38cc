// A trip from the island to the word round and back, as a player takes it from the settings:
// how long one takes, and what is left after fifty (resident memory, live engine objects, heap
// allocations not given back are all that a leak could show in).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "app/GameSession.h"
#include "app/IslandOptions.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Object.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

// Resident memory of the process, kilobytes.
long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Trip(GameSession& session) {
  session.OpenOver("words");
  for (int i = 0; i < 3; ++i) session.Step(1.0f / 60.0f);
  session.CloseOver();
}

void BM_WordRoundTrip(benchmark::State& state) {
  engine::test::TempDir dir;
  IslandOptions options;
  options.headless = true;
  options.dataDir = dir.path().string();
  GameSession session(options, true);
  for (int i = 0; i < 10; ++i) session.Step(1.0f / 60.0f);
  // The first trips fill what a process makes once (the word lists, the round's sounds).
  for (int i = 0; i < 3; ++i) Trip(session);
  const long residentBefore = ResidentKb();
  const size_t objectsBefore = engine::Object::LiveCount();
  for (auto _ : state) Trip(session);
  state.counters["resident_growth_kb"] = static_cast<double>(ResidentKb() - residentBefore);
  state.counters["objects_left"] =
      static_cast<double>(engine::Object::LiveCount()) - static_cast<double>(objectsBefore);
  state.counters["allocations_per_trip"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WordRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace island
