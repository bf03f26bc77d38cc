#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace island {

/// The run once per second of game time: gold, gold earned, spots bought, the five upgrade
/// levels, the helpers and the fullest basket so far. Each sample goes to the CSV file as it is
/// taken; for the chart a thinned series is kept, never more than kMaxKept samples however
/// long the run, so a timeline costs the same memory after ten hours as after one.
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

  /// Most samples kept for the chart (a chart is about a thousand pixels wide).
  static constexpr size_t kMaxKept = 4096;

  /// Records `scene`, writing the CSV to `csvFile` unless it is empty, and keeping samples for
  /// a chart when `keepSamples`. Throws std::runtime_error naming the file when it cannot be
  /// written.
  Timeline(engine::Scene& scene, const std::filesystem::path& csvFile, bool keepSamples);

  /// Call after every frame: takes a sample when a new whole second of game time has begun
  /// (and one at the first frame, second 0).
  void AfterFrame();
  /// Writes out what is buffered and closes the CSV. Throws std::runtime_error naming the file
  /// when writing failed.
  void Finish();

  /// The kept samples, oldest first, evenly thinned (every stride()-th one) and always ending
  /// with the latest sample taken.
  const std::vector<Sample>& samples() const { return kept_; }
  /// Seconds between kept samples (1 until the run outgrows kMaxKept, then doubling).
  int stride() const { return stride_; }
  /// The CSV header line (without the line break).
  static std::string Header();
  /// One CSV line (without the line break).
  static std::string Row(const Sample& s);

 private:
  void Take(int second);
  void Keep(const Sample& s);
  void Fail() const;

  engine::Scene& scene_;
  int nextSecond_ = 0;
  std::filesystem::path csvFile_;
  std::ofstream csv_;
  bool keep_ = false;
  long long taken_ = 0;
  int stride_ = 1;
  bool lastIsExtra_ = false;  // the last kept sample is only there as the latest one
  std::vector<Sample> kept_;
};

}  // namespace island
