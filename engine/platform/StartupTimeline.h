#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// When each stage of the program's start-up ended, in milliseconds from the process's start
/// (the kernel's start time, made exact by the main thread's run time when the first mark is
/// made on it before it slept; otherwise good to about 10 ms, the distances between stages
/// being exact either way). Stages are marked once each, from any thread (the
/// window opens on one while the game loads on another); a second mark of a name is ignored,
/// so a scene opened later does not move "scene loaded".
class StartupTimeline {
 public:
  /// Marks the end of `stage` now.
  static void Mark(std::string_view stage);
  /// Every stage marked so far, in the order of their marks.
  static std::vector<std::pair<std::string, double>> Stages();
  /// "stage 12, other 40, ..." (ms), in order.
  static std::string Summary();
};

}  // namespace engine
