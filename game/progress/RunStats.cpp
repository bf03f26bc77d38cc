#include "game/progress/RunStats.h"

#include "engine/core/Scene.h"
#include "game/core/GameEvents.h"

namespace island {

RunStats& RunStats::Attach(engine::Scene& scene) {
  RunStats& stats = scene.Service<RunStats>();
  if (!stats.listening_) {
    // Both are the scene's services; events come from behaviours only, and those are gone
    // before any service is, so the record outlives every event it hears.
    scene.Service<GameEvents>().Listen([&stats](const GameEvent& e) { stats.Count(e); });
    stats.listening_ = true;
  }
  return stats;
}

void RunStats::Count(const GameEvent& e) {
  const double now = scene_.time().time;
  switch (e.type) {
    case GameEvent::Type::GoldEarned:
      goldEarned += e.amount;
      break;
    case GameEvent::Type::SpotBought:
      spotsBought.push_back({e.spot, e.index, now});
      break;
    case GameEvent::Type::UpgradeBought:
      upgradesBought.push_back({e.upgrade, e.amount, now});
      break;
    case GameEvent::Type::CoconutDelivered:
      ++coconutsDelivered;
      if (e.amount > maxBasket) maxBasket = e.amount;
      break;
    case GameEvent::Type::NuggetCollected:
      ++nuggetsCollected;
      break;
    case GameEvent::Type::CoconutGrown:
      ++coconutsGrown;
      break;
    case GameEvent::Type::NuggetMade:
      ++nuggetsMade;
      break;
    case GameEvent::Type::SpotPaid:
      break;  // the purchase itself is counted when the spot is bought
    default:
      break;  // the rest is told for the sounds, not counted
  }
}

}  // namespace island
