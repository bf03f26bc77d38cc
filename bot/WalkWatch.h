#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace island {

/// Watches how the helpers walk, once a second of game time: a helper that has a route and is
/// not held, yet has not got half a unit further in five seconds, is stuck (counted once until
/// it moves on); two helpers whose centres are closer than half their radii together stand in
/// each other (counted at every look). The figures go into every run's report, so a change to
/// the crowd can be checked over a long run.
class WalkWatch {
 public:
  explicit WalkWatch(engine::Scene& scene);

  /// Call after every frame.
  void AfterFrame();

  struct Figures {
    long long looks = 0;          ///< Seconds looked at.
    long long helperSeconds = 0;  ///< Helpers seen, summed over the looks.
    long long stuckEpisodes = 0;  ///< Times a helper got stuck.
    long long stuckSeconds = 0;   ///< Helper-seconds spent stuck.
    long long overlaps = 0;       ///< Pairs standing in each other, summed over the looks.
    double closestPair = 1e9;     ///< Smallest centre distance over radii sum seen (0..1+).
  };
  const Figures& figures() const { return figures_; }
  nlohmann::json Report() const;

 private:
  static constexpr int kWindow = 5;  // seconds a helper must have moved in

  struct Watched {
    engine::ObjectId id;
    glm::vec3 past[kWindow]{};
    int seen = 0;
    bool stuck = false;
  };
  void Look();

  engine::Scene& scene_;
  int nextSecond_ = 0;
  std::vector<engine::GameObject*> found_;
  std::vector<Watched> watched_;
  Figures figures_;
};

}  // namespace island
