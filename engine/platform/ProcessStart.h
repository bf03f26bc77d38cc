#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// How long ago the kernel started this process, seconds: from its first instruction, before
/// the dynamic loader opened a single library (a clock inside the program starts only after).
/// The kernel counts in clock ticks, so this is good to about 10 ms. Empty where the system
/// does not say (no /proc).
std::optional<double> SecondsSinceProcessStart();

/// The start time (clock ticks since boot) in the text of /proc/PID/stat, or empty when the
/// text is not such a line. Exposed for tests.
std::optional<unsigned long long> StartTicksFromStat(std::string_view stat);

}  // namespace engine
