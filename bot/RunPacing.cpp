/*
 * Merges the times of spot and upgrade purchases into one list, sorts it and reads the first
 * purchase and the longest wait from it. An event that did not happen is written as JSON null,
 * which keeps it apart from time 0.
 */
#include "bot/RunPacing.h"

#include <algorithm>
#include <vector>

#include "game/progress/RunStats.h"

namespace island {

nlohmann::json RunPacing::Measure(const RunStats& stats, double firstNugget, bool allSpotsBought,
                                  bool allUpgradesDone) {
  std::vector<double> times;
  double lastSpot = 0, lastUpgrade = 0;
  for (const auto& s : stats.spotsBought) {
    times.push_back(s.time);
    lastSpot = std::max(lastSpot, s.time);
  }
  for (const auto& u : stats.upgradesBought) {
    times.push_back(u.time);
    lastUpgrade = std::max(lastUpgrade, u.time);
  }
  // The two lists were appended one after the other, so neighbours are consecutive purchases only
  // after sorting.
  std::sort(times.begin(), times.end());
  nlohmann::json j;
  j["first_nugget"] = firstNugget >= 0 ? nlohmann::json(firstNugget) : nlohmann::json(nullptr);
  j["first_purchase"] = times.empty() ? nlohmann::json(nullptr) : nlohmann::json(times.front());
  // The wait before the first purchase counts as a gap too: the player starts with nothing.
  double gap = times.empty() ? 0 : times.front();
  // Purchases at 40, 55 and 90 start with a gap of 40; the waits of 15 and 35 leave it there.
  for (size_t i = 1; i < times.size(); ++i) gap = std::max(gap, times[i] - times[i - 1]);
  j["purchases"] = times.size();
  j["longest_gap_between_purchases"] = gap;
  j["all_spots_bought"] = allSpotsBought ? nlohmann::json(lastSpot) : nlohmann::json(nullptr);
  j["all_upgrades_done"] = allUpgradesDone ? nlohmann::json(lastUpgrade) : nlohmann::json(nullptr);
  return j;
}

}  // namespace island
