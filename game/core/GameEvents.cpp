#include "game/core/GameEvents.h"

#include "engine/core/Scene.h"

namespace island {

void GameEvents::Tell(engine::Scene& scene, const GameEvent& event) {
  GameEvents* events = scene.FindService<GameEvents>();
  if (!events) return;
  // By index: a listener may add another, which hears the next event.
  for (size_t i = 0; i < events->listeners_.size(); ++i) events->listeners_[i](event);
}

}  // namespace island
