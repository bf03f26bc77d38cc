#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileCredentialStore.h"
#include "engine/storage/PreferenceStore.h"

namespace {

using engine::PreferenceStore;
using Clock = std::chrono::steady_clock;

// The store lives on the same disk as the temporary directory, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "island-bench-XXXXXX").string();
    path_ = mkdtemp(name.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Times each call on its own so the tail shows: a frame budget cares about the slow write,
// not the mean.
class Latencies {
 public:
  explicit Latencies(size_t expected) { ns_.reserve(expected); }
  void Add(Clock::time_point start) {
    ns_.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    if (ns_.empty()) return;
    std::sort(ns_.begin(), ns_.end());
    auto at = [&](double q) { return ns_[static_cast<size_t>(q * (ns_.size() - 1))] / 1000.0; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = ns_.back() / 1000.0;
  }

 private:
  std::vector<double> ns_;
};

void BM_CommittedIntWrite(benchmark::State& state) {
  ScratchDir dir;
  PreferenceStore store(dir / "progress.db");
  Latencies latencies(1 << 16);
  int gold = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(store.SetInt("gold_nuggets", ++gold));
    latencies.Add(start);
  }
  latencies.Report(state);
}
BENCHMARK(BM_CommittedIntWrite);

// Writes spaced out as in play (one every 0.3 ms, still far denser than gold ever changes):
// the log is folded back on the store's own thread, so no single write carries that flush.
void BM_CommittedIntWriteBetweenFrames(benchmark::State& state) {
  ScratchDir dir;
  PreferenceStore store(dir / "progress.db");
  Latencies latencies(1 << 13);
  int gold = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(store.SetInt("gold_nuggets", ++gold));
    latencies.Add(start);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  latencies.Report(state);
}
BENCHMARK(BM_CommittedIntWriteBetweenFrames)->UseManualTime()->Iterations(3000);

void BM_CommittedStringWrite(benchmark::State& state) {
  ScratchDir dir;
  PreferenceStore store(dir / "progress.db");
  Latencies latencies(1 << 16);
  int n = 0;
  for (auto _ : state) {
    const std::string avatar = "avatar_" + std::to_string(++n % 16);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(store.SetString("user_avatar_42", avatar));
    latencies.Add(start);
  }
  latencies.Report(state);
}
BENCHMARK(BM_CommittedStringWrite);

// A purchase: the gold and what it bought (a spot and its paid record) in one commit.
void BM_PurchaseInOneCommit(benchmark::State& state) {
  ScratchDir dir;
  PreferenceStore store(dir / "progress.db");
  Latencies latencies(1 << 16);
  int n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      PreferenceStore::Transaction purchase(store);
      store.SetInt("gold_nuggets", ++n);
      store.SetInt("factory-" + std::to_string(n % 16), 1);
      store.DeleteKey("factory-" + std::to_string(n % 16) + "-paid");
    }
    latencies.Add(start);
  }
  latencies.Report(state);
}
BENCHMARK(BM_PurchaseInOneCommit);

// What the game does most: read a level or the gold, several times a frame.
void BM_IntRead(benchmark::State& state) {
  ScratchDir dir;
  PreferenceStore store(dir / "progress.db");
  for (int i = 0; i < 40; ++i) store.SetInt("spot-" + std::to_string(i), 1);
  store.SetInt("worker_speed_level", 3);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("worker_speed_level", 1));
}
BENCHMARK(BM_IntRead);

// One write followed by Save: the cost of making a change survive a power cut.
void BM_WriteAndSave(benchmark::State& state) {
  ScratchDir dir;
  PreferenceStore store(dir / "progress.db");
  Latencies latencies(1 << 12);
  int gold = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    store.SetInt("gold_nuggets", ++gold);
    benchmark::DoNotOptimize(store.Save());
    latencies.Add(start);
  }
  latencies.Report(state);
}
BENCHMARK(BM_WriteAndSave)->Unit(benchmark::kMicrosecond);

// Start-up: open with the integrity check, on a store of a long-played game.
void BM_Open(benchmark::State& state) {
  ScratchDir dir;
  {
    PreferenceStore store(dir / "progress.db");
    for (int i = 0; i < 200; ++i) store.SetInt("spot-" + std::to_string(i), 1);
    store.SetString("user_name", "someone");
  }
  for (auto _ : state) {
    PreferenceStore store(dir / "progress.db");
    benchmark::DoNotOptimize(store.GetInt("gold_nuggets"));
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// For comparison only: the same committed write with synchronous = FULL, which flushes the
// log to the disk on every commit. This is the price the store chooses not to pay per write.
void BM_CommittedIntWriteFullSync(benchmark::State& state) {
  ScratchDir dir;
  { PreferenceStore store(dir / "progress.db"); }
  sqlite3* db = nullptr;
  sqlite3_open((dir / "progress.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO preferences (key, value) VALUES ('gold_nuggets', ?1) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  Latencies latencies(1 << 12);
  int gold = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    sqlite3_bind_int(upsert, 1, ++gold);
    benchmark::DoNotOptimize(sqlite3_step(upsert));
    sqlite3_reset(upsert);
    latencies.Add(start);
  }
  latencies.Report(state);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_CommittedIntWriteFullSync)->Unit(benchmark::kMicrosecond);

void BM_CredentialFileWrite(benchmark::State& state) {
  ScratchDir dir;
  engine::FileCredentialStore store(dir.path());
  for (auto _ : state) benchmark::DoNotOptimize(store.Set("user_password", "not a real one"));
}
BENCHMARK(BM_CredentialFileWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
