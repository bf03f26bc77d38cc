/*
 * Samples the run's figures as game time passes, into a CSV file, a thinned series in memory, or
 * both. AfterFrame decides when a sample is due, Take gathers it from the game's services and
 * hands it to the file and to Keep. Finish belongs after the last frame, as only there are late
 * write errors reported.
 */
#include "bot/Timeline.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "game/characters/HelperManager.h"
#include "game/progress/Extensions.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"

namespace island {

Timeline::Timeline(engine::Scene& scene, const std::filesystem::path& csvFile, bool keepSamples)
    : scene_(scene), csvFile_(csvFile), keep_(keepSamples) {
  if (keep_) kept_.reserve(kMaxKept + 1);
  if (csvFile_.empty()) return;
  csv_.open(csvFile_, std::ios::trunc);
  if (!csv_) Fail();
  csv_ << Header() << "\n";
}

void Timeline::AfterFrame() {
  // The small addition makes up for rounding in the summed time: 2.9999995 counts as second 3.
  const int second = static_cast<int>(std::floor(scene_.time().time + 1e-6));
  if (second < nextSecond_) return;
  Take(second);
  // Seconds jumped over by a long frame are not filled in: going from 3 to 7 gives one sample, for
  // 7.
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
  if (UserManager* user = UserManager::Instance()) {
    s.gold = user->GetGoldNuggets();
    for (int u = 0; u < 5; ++u) s.levels[u] = user->GetUpgradeLevel(static_cast<UpgradeType>(u));
  }
  if (HelperManager* helpers = HelperManager::Instance()) s.helpers = helpers->helperCount();
  if (csv_.is_open()) csv_ << Row(s) << "\n";
  if (keep_) Keep(s);
  // Raised only after Keep, which needs this sample's number counted from 0.
  ++taken_;
}

void Timeline::Keep(const Sample& s) {
  // With the extra sample gone, kept_[i] is sample number i * stride_, which the thinning below
  // relies on.
  if (lastIsExtra_) kept_.pop_back();
  lastIsExtra_ = false;
  if (taken_ % stride_ != 0) {
    // Not on the stride: kept only as the latest sample until the next one comes.
    kept_.push_back(s);
    lastIsExtra_ = true;
    return;
  }
  if (kept_.size() == kMaxKept) {
    // Full: every other sample goes and the stride doubles (the first one always stays).
    size_t n = 0;
    // With 4096 samples kept at stride 1, numbers 0, 2, 4 up to 4094 move to the front. That
    // leaves 2048, and sample 4096 follows them at stride 2.
    for (size_t i = 0; i < kept_.size(); i += 2) kept_[n++] = kept_[i];
    kept_.resize(n);
    stride_ *= 2;
    if (taken_ % stride_ != 0) {
      kept_.push_back(s);
      lastIsExtra_ = true;
      return;
    }
  }
  kept_.push_back(s);
}

void Timeline::Finish() {
  if (!csv_.is_open()) return;
  csv_.flush();
  const bool ok = static_cast<bool>(csv_);
  csv_.close();
  if (!ok || !csv_) Fail();
}

void Timeline::Fail() const {
  throw std::runtime_error("cannot write the timeline to " + csvFile_.string());
}

std::string Timeline::Header() {
  std::string h = "time,gold,gold_earned,spots_bought";
  for (int u = 0; u < 5; ++u)
    h += "," + Extensions::ToUpgradeLevelName(static_cast<UpgradeType>(u));
  return h + ",helpers,nuggets_collected,max_basket";
}

// The order must match Header: four figures, five levels, then three more, twelve columns in all.
std::string Timeline::Row(const Sample& s) {
  std::string row = std::to_string(s.second) + "," + std::to_string(s.gold) + "," +
                    std::to_string(s.goldEarned) + "," + std::to_string(s.spotsBought);
  for (int level : s.levels) row += "," + std::to_string(level);
  return row + "," + std::to_string(s.helpers) + "," + std::to_string(s.nuggetsCollected) + "," +
         std::to_string(s.maxBasket);
}

}  // namespace island
