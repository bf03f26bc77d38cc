/*
 * Samples the running scene at most once per whole game second and writes the rows as CSV.
 * AfterFrame decides when a sample is due, Take copies the figures from RunStats and the two
 * managers, and WriteCsv prints the stored samples. Header and WriteCsv must keep the same column
 * order.
 */
#include "bot/Timeline.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "game/characters/HelperManager.h"
#include "game/progress/Extensions.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"

namespace island {

Timeline::Timeline(engine::Scene& scene, double expectedSeconds) : scene_(scene) {
  samples_.reserve(static_cast<size_t>(std::max(0.0, expectedSeconds)) + 2);
}

void Timeline::AfterFrame() {
  // The small addition lets a summed time such as 2.9999999 count as second 3.
  const int second = static_cast<int>(std::floor(scene_.time().time + 1e-6));
  if (second < nextSecond_) return;
  Take(second);
  // A long frame that jumps from second 3 to 6.2 gives one row, for 6, and the next is due at 7.
  nextSecond_ = second + 1;
}

void Timeline::Take(int second) {
  Sample s;
  s.second = second;
  const RunStats& stats = scene_.Service<RunStats>();
  s.goldEarned = stats.goldEarned;
  s.spotsBought = static_cast<int>(stats.spotsBought.size());
  s.nuggetsCollected = stats.nuggetsCollected;
  s.maxBasket = stats.maxBasket;
  // Without a manager its columns keep the zeros that Sample starts with.
  if (UserManager* user = UserManager::Instance()) {
    s.gold = user->GetGoldNuggets();
    for (int u = 0; u < 5; ++u) s.levels[u] = user->GetUpgradeLevel(static_cast<UpgradeType>(u));
  }
  if (HelperManager* helpers = HelperManager::Instance()) s.helpers = helpers->helperCount();
  samples_.push_back(s);
}

std::string Timeline::Header() {
  std::string h = "time,gold,gold_earned,spots_bought";
  for (int u = 0; u < 5; ++u)
    h += "," + Extensions::ToUpgradeLevelName(static_cast<UpgradeType>(u));
  return h + ",helpers,nuggets_collected,max_basket";
}

void Timeline::WriteCsv(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write the timeline to " + file.string());
  out << Header() << "\n";
  for (const Sample& s : samples_) {
    out << s.second << "," << s.gold << "," << s.goldEarned << "," << s.spotsBought;
    for (int level : s.levels) out << "," << level;
    out << "," << s.helpers << "," << s.nuggetsCollected << "," << s.maxBasket << "\n";
  }
  // Flushing first brings out write errors still hidden in the buffer, such as a full disk.
  out.flush();
  if (!out) throw std::runtime_error("cannot write the timeline to " + file.string());
}

}  // namespace island
