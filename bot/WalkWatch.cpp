/*
 * Measures how well the helpers walk, by looking at them once per second of game time. Look
 * compares each helper's position with an older one to find those that have a path but hardly
 * move, then measures the distance between pairs. The history in watched_ passes from look to
 * look, and the totals in figures_ grow until Report turns them into JSON.
 */
#include "bot/WalkWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"

namespace island {
namespace {

constexpr float kStuckDistance = 0.5f;  // units a walking helper covers in far less than 5 s
// Two agents of radius 0.4 overlap when their centres are less than 0.4 apart, half of 0.8.
constexpr float kOverlapShare = 0.5f;   // centres closer than this share of the radii sum

}  // namespace

WalkWatch::WalkWatch(engine::Scene& scene) : scene_(scene) {}

void WalkWatch::AfterFrame() {
  const int second = static_cast<int>(std::floor(scene_.time().time + 1e-6));
  if (second < nextSecond_) return;
  Look();
  nextSecond_ = second + 1;
}

void WalkWatch::Look() {
  found_.clear();
  scene_.FindAllWithTag("Helper", found_);
  ++figures_.looks;
  figures_.helperSeconds += static_cast<long long>(found_.size());
  // Built anew at each look, so the history of helpers that are gone drops out.
  std::vector<Watched> next;
  next.reserve(found_.size());
  for (engine::GameObject* go : found_) {
    auto* agent = go->GetComponent<engine::NavMeshAgent>();
    if (!agent) continue;
    const engine::ObjectId id = go->id();
    auto it = std::find_if(watched_.begin(), watched_.end(),
                           [&](const Watched& w) { return w.id == id; });
    Watched w = it != watched_.end() ? *it : Watched{id};
    const glm::vec3 now = go->transform().position();
    // This slot is about to be overwritten and so holds the oldest position, from kWindow looks
    // ago once the ring is full. Before that it holds no real position, hence the test of w.seen
    // below.
    const glm::vec3 then = w.past[w.seen % kWindow];
    const bool walking = agent->hasPath() && !agent->isStopped();
    const bool stuck =
        walking && w.seen >= kWindow &&
        glm::distance(glm::vec2(now.x, now.z), glm::vec2(then.x, then.z)) < kStuckDistance;
    // w.stuck still holds the previous look's result here, so an episode counts once, at its
    // start: three stuck looks in a row give one episode and three seconds.
    if (stuck && !w.stuck) ++figures_.stuckEpisodes;
    if (stuck) ++figures_.stuckSeconds;
    w.stuck = stuck;
    w.past[w.seen % kWindow] = now;
    ++w.seen;
    next.push_back(w);
  }
  watched_.swap(next);

  for (size_t i = 0; i < found_.size(); ++i) {
    const auto* a = found_[i]->GetComponent<engine::NavMeshAgent>();
    if (!a) continue;
    const glm::vec3 pa = found_[i]->transform().position();
    // Starting after i takes each pair once. An overlap is counted again at every look it lasts.
    for (size_t j = i + 1; j < found_.size(); ++j) {
      const auto* b = found_[j]->GetComponent<engine::NavMeshAgent>();
      if (!b) continue;
      const glm::vec3 pb = found_[j]->transform().position();
      const float share = glm::distance(glm::vec2(pa.x, pa.z), glm::vec2(pb.x, pb.z)) /
                          std::max(a->radius + b->radius, 1e-3f);
      figures_.closestPair = std::min(figures_.closestPair, static_cast<double>(share));
      if (share < kOverlapShare) ++figures_.overlaps;
    }
  }
}

nlohmann::json WalkWatch::Report() const {
  return {{"looks", figures_.looks},
          {"helper_seconds", figures_.helperSeconds},
          {"stuck_episodes", figures_.stuckEpisodes},
          {"stuck_seconds", figures_.stuckSeconds},
          {"overlaps", figures_.overlaps},
          {"closest_pair", figures_.looks && figures_.closestPair < 1e9
                               ? nlohmann::json(figures_.closestPair)
                               : nlohmann::json(nullptr)}};
}

}  // namespace island
