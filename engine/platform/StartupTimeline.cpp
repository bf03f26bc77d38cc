#include "engine/platform/StartupTimeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/platform/ProcessStart.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct Timeline {
  std::mutex mutex;
  // Where the process started on the steady clock, worked out at the first mark.
  std::optional<Clock::time_point> processStart;
  std::vector<std::pair<std::string, double>> stages;
};

Timeline& Shared() {
  static Timeline timeline;
  return timeline;
}

// The kernel's start time is counted in ticks (10 ms), so the process started up to a tick
// after what it says. On the main thread, before it ever slept (the libraries come from the
// page cache), the time it ran or waited to run is the time since the process began, to the
// microsecond: that figure is taken where it falls within the kernel's tick.
std::optional<double> PreciseSecondsSinceProcessStart() {
  const std::optional<double> coarse = SecondsSinceProcessStart();
#ifdef __linux__
  if (static_cast<pid_t>(syscall(SYS_gettid)) != getpid()) return coarse;
  std::ifstream in("/proc/thread-self/schedstat");
  unsigned long long runNs = 0, waitNs = 0;
  if (!(in >> runNs >> waitNs)) return coarse;
  const double busy = 1e-9 * static_cast<double>(runNs + waitNs);
  if (!coarse) return busy;
  return std::clamp(busy, std::max(*coarse - 0.010, 0.0), *coarse);
#else
  return coarse;
#endif
}

}  // namespace

void StartupTimeline::Mark(std::string_view stage) {
  const Clock::time_point now = Clock::now();
  Timeline& t = Shared();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const auto& [name, ms] : t.stages)
    if (name == stage) return;
  if (!t.processStart) {
    const std::optional<double> since = PreciseSecondsSinceProcessStart();
    t.processStart = now - std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(since.value_or(0.0)));
  }
  t.stages.emplace_back(std::string(stage),
                        std::chrono::duration<double, std::milli>(now - *t.processStart).count());
}

std::vector<std::pair<std::string, double>> StartupTimeline::Stages() {
  Timeline& t = Shared();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.stages;
}

std::string StartupTimeline::Summary() {
  std::string text;
  for (const auto& [name, ms] : Stages()) {
    if (!text.empty()) text += ", ";
    text += name + " " + std::to_string(std::lround(ms));
  }
  return text;
}

}  // namespace engine
