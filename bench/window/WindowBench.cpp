// What a window run costs as a player feels it: the time from the program's start to its first
// frame on screen, and the CPU a minute of play keeps busy. Both run the game program itself
// in a window of SDL's offscreen driver (the driver draws on the CPU here, as under Xvfb).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"

namespace {

struct Run {
  bool ok = false;
  std::string output;
  double wallSeconds = 0, cpuSeconds = 0;
};

std::filesystem::path TempDir(const std::string& name) {
  std::random_device seed;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("island-bench-" + name + "-" + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs the program with `arguments`, its output kept; the CPU is the child's, all threads.
Run RunIsland(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("DISPLAY", ":bench", 1);  // any display: the program then opens a window
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    std::vector<char*> argv{const_cast<char*>(ISLAND_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ISLAND_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  std::ifstream in(log);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The number after `marker` in the output, or -1.
double NumberAfter(const std::string& output, const std::string& marker) {
  const size_t at = output.find(marker);
  return at == std::string::npos ? -1.0 : std::atof(output.c_str() + at + marker.size());
}

// Every spot of the island bought and every upgrade at its top: the fullest store.
void FillStore(const std::filesystem::path& dataDir) {
  engine::PreferenceStore store(dataDir / engine::PreferenceStore::kFileName);
  for (const char* spot :
       {"coconut-0", "factory-1", "coconut-2", "coconut-3", "factory-4", "home-5", "coconut-6",
        "factory-7", "robinsons-8", "coconut-9", "coconut-10", "coconut-11", "coconut-12",
        "coconut-13", "coconut-14", "coconut-15", "coconut-16"})
    store.SetInt(spot, 1);
  for (const char* level : {"player_capacity_level", "worker_speed_level", "helper_speed_level",
                            "helper_capacity_level", "helper_hire_level"})
    store.SetInt(level, 10);
  store.SetInt("gold_nuggets", 100000);
}

// Program start to the first frame shown, as the program logs it: a first start (no store, no
// font cache: the atlas baked at build time is all it has) or a start on the fullest store.
// The time is the program's own clock (from before main, after the dynamic loader); the
// counter "from_process_start_ms" is the same moment from the process's start as the kernel
// has it (to about 10 ms), so it includes loading the libraries. The first start's data directory
// is new every time; the full store's is made once and reused, as a player's is. The counters
// "at_<stage>_ms" say when each stage of the start-up ended, from the process's start, as the
// run report has them (libraries loaded, SDL video, window, GL context, renderer, stores open,
// scene loaded, first frame stepped, shown ...).
void FirstFrame(benchmark::State& state, bool fullStore) {
  const auto dir = TempDir("first-frame");
  const auto full = dir / "full";
  if (fullStore) {
    std::filesystem::create_directories(full);
    FillStore(full);
  }
  int n = 0;
  double fromProcessStart = 0;
  std::map<std::string, double> stages;
  const auto report = dir / "report.json";
  for (auto _ : state) {
    const auto data = fullStore ? full : dir / ("fresh-" + std::to_string(n++));
    const Run run = RunIsland(
        {"--frames", "2", "--seed", "1", "--data-dir", data.string(), "--report", report.string()},
        dir / "log.txt");
    const double ms = NumberAfter(run.output, "first frame shown ");
    if (!run.ok || ms < 0) {
      state.SkipWithError(("the window run failed: " + run.output).c_str());
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    fromProcessStart += NumberAfter(run.output, "ms after start (");
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (r.is_object() && r.contains("wall_startup_ms")) {
      for (const auto& s : r["wall_startup_ms"]) {
        std::string name = "at_" + s.value("stage", std::string()) + "_ms";
        for (char& c : name)
          if (c == ' ') c = '_';
        stages[name] += s.value("ms", 0.0);
      }
    }
  }
  state.counters["from_process_start_ms"] =
      benchmark::Counter(fromProcessStart, benchmark::Counter::kAvgIterations);
  for (const auto& [name, sum] : stages)
    state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(dir);
}
void BM_WindowFirstFrameFirstStart(benchmark::State& state) { FirstFrame(state, false); }
void BM_WindowFirstFrameFullStore(benchmark::State& state) { FirstFrame(state, true); }
BENCHMARK(BM_WindowFirstFrameFirstStart)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFirstFrameFullStore)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The autopilot plays for state.range(0) seconds in a window: the cores the whole program kept
// busy on average (the GL driver's threads too), and the frames it drew a second.
void BM_WindowCpu(benchmark::State& state) {
  const auto dir = TempDir("cpu");
  const std::string seconds = std::to_string(state.range(0));
  Run run;
  for (auto _ : state) {
    run = RunIsland(
        {"--seconds", seconds, "--autopilot", "--seed", "1", "--data-dir", (dir / "data").string()},
        dir / "log.txt");
    if (!run.ok) {
      state.SkipWithError(("the window run failed: " + run.output).c_str());
      break;
    }
    state.SetIterationTime(run.wallSeconds);
  }
  if (run.ok) {
    const double frames = NumberAfter(run.output, "drew ");
    state.counters["cores"] = run.cpuSeconds / run.wallSeconds;
    state.counters["frames_per_second"] = frames / run.wallSeconds;
    state.counters["cpu_ms_per_frame"] = frames > 0 ? 1000.0 * run.cpuSeconds / frames : 0.0;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowCpu)->Arg(60)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
