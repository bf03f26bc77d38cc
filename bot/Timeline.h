#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace island {

/// The run once per second of game time: gold, gold earned, spots bought, the five upgrade
/// levels, the helpers and the fullest basket so far, kept in memory and written as CSV at the end.
class Timeline {
 public:
  struct Sample {
    int second = 0;               ///< Whole game seconds since the start.
    int gold = 0;                 ///< Gold in the store.
    long long goldEarned = 0;     ///< Gold gained so far in this run.
    int spotsBought = 0;          ///< Spots bought so far in this run.
    std::array<int, 5> levels{};  ///< Upgrade levels, in UpgradeType order.
    int helpers = 0;              ///< Helpers hired.
    int nuggetsCollected = 0;     ///< Nuggets the player walked into so far.
    int maxBasket = 0;            ///< The fullest factory basket so far.
  };

  /// Records `scene`; `expectedSeconds` reserves room so that sampling does not reallocate.
  Timeline(engine::Scene& scene, double expectedSeconds);

  /// Call after every frame: takes a sample when a new whole second of game time has begun
  /// (and one at the first frame, second 0).
  void AfterFrame();

  const std::vector<Sample>& samples() const { return samples_; }
  /// The CSV header line (without the line break).
  static std::string Header();
  /// Writes the CSV. Throws std::runtime_error naming the file when it cannot be written.
  void WriteCsv(const std::filesystem::path& file) const;

 private:
  void Take(int second);

  engine::Scene& scene_;
  int nextSecond_ = 0;
  std::vector<Sample> samples_;
};

}  // namespace island
