/*
 * Works out the age of the process by parsing its start tick from the kernel's stat line and
 * subtracting it from the time since boot. The wall clock plays no part, and a failed step gives
 * an empty result.
 */
#include "engine/platform/ProcessStart.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {

std::optional<unsigned long long> StartTicksFromStat(std::string_view stat) {
  // "pid (name) state ppid ...": the name may hold spaces and parentheses, so fields are
  // counted from the last ')'. The start time is field 22, the 20th after the name.
  const size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  size_t at = close + 1;
  // Counting starts at 3, the first field after the name: in "7 (a) b) S 1" that is S.
  for (int field = 3; field <= 22; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    const size_t end = std::min(stat.find(' ', at), stat.size());
    if (at >= end) return std::nullopt;
    if (field == 22) {
      unsigned long long ticks = 0;
      const auto [ptr, ec] = std::from_chars(stat.data() + at, stat.data() + end, ticks);
      // The whole field must be a number that fits: 12x or an overflow gives empty.
      if (ec != std::errc() || ptr != stat.data() + end) return std::nullopt;
      return ticks;
    }
    at = end;
  }
  return std::nullopt;
}

std::optional<double> SecondsSinceProcessStart() {
#ifdef __linux__
  std::ifstream in("/proc/self/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<unsigned long long> ticks = StartTicksFromStat(stat);
  const long perSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  // CLOCK_BOOTTIME also counts time spent suspended, as the start ticks do.
  if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  // With 100 ticks per second, start tick 12345 is 123.45 s; at 125.00 s since boot the age is
  // 1.55 s.
  const double since = static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec) -
                       static_cast<double>(*ticks) / static_cast<double>(perSecond);
  return since >= 0 ? std::optional<double>(since) : std::nullopt;
#else
  return std::nullopt;
#endif
}

}  // namespace engine
