#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bot/Timeline.h"

namespace island {

class RunStats;

/// Gold over game time as an SVG picture: the gold line from the timeline, and a marker with
/// a short name at every purchase (spots in green, upgrades in blue), with labelled axes and
/// a title.
class GoldChart {
 public:
  struct Purchase {
    double time = 0;    ///< Game seconds.
    std::string label;  ///< Short name ("palm 2", "hire 3").
    bool spot = false;  ///< A spot, else an upgrade.
  };

  /// Every purchase of the run, in time order, with its short name.
  static std::vector<Purchase> Purchases(const RunStats& stats);
  /// The SVG document.
  static std::string Svg(const std::vector<Timeline::Sample>& samples,
                         const std::vector<Purchase>& purchases, const std::string& title);
  /// Writes `svg` to `file`. Throws std::runtime_error naming the file when it cannot.
  static void Write(const std::filesystem::path& file, const std::string& svg);
};

}  // namespace island
