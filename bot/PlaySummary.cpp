/*
 * Turns a run report in JSON into a few lines of plain text. Text reads the figures with
 * fallbacks, so a report that lacks some keys still gives a summary, and the playing time goes
 * through Clock. No state is kept between calls.
 */
#include "bot/PlaySummary.h"

#include <cmath>
#include <cstdio>

namespace island {
namespace {

std::string Clock(double seconds) {
  // Rounding comes before the choice of format, so 3599.6 becomes 3600 and prints as 1:00:00, not
  // 60:00.
  const long s = std::lround(seconds);
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

}  // namespace

std::string PlaySummary::Text(const nlohmann::json& report, const std::string& reportPath) {
  const double gameTime = report.value("game_time", 0.0);
  // The contains check comes first because reading a missing key through operator[] on a const
  // json is undefined.
  const size_t bought = report.contains("spots_bought") ? report["spots_bought"].size() : 0;
  const size_t open = report.contains("spots_open") ? report["spots_open"].size() : 0;
  const long helpers = report.contains("helpers") ? report["helpers"].value("count", 0L) : 0L;
  const size_t upgrades = report.contains("upgrades_bought") ? report["upgrades_bought"].size() : 0;
  std::string text = "The autopilot played " + Clock(gameTime) + " of game time";
  if (report.contains("wall_seconds")) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " in %.1f s", report["wall_seconds"].get<double>());
    text += buf;
  }
  text += ".\n";
  text += "Gold " + std::to_string(report.value("gold", 0)) + " (earned " +
          std::to_string(report.value("gold_earned", 0LL)) + "), spots bought " +
          std::to_string(bought) + " of " + std::to_string(bought + open) + ", upgrades bought " +
          std::to_string(upgrades) + ", helpers " + std::to_string(helpers) + ".\n";
  if (!reportPath.empty()) text += "Report: " + reportPath + "\n";
  return text;
}

}  // namespace island
