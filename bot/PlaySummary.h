#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace island {

/// The few lines a person reads after the autopilot played: how long, the gold, the spots
/// and helpers, and where the full report is.
class PlaySummary {
 public:
  /// The summary of a run report (as the headless run writes it); `reportPath` may be empty.
  static std::string Text(const nlohmann::json& report, const std::string& reportPath);
};

}  // namespace island
