/*
 * Hands out the set by reference, so pointers assigned through it stay with the scene.
 */
#include "game/core/GameServices.h"

#include "engine/core/Scene.h"

namespace island {

GameServices& GameServices::Of(engine::Scene& scene) { return scene.Service<GameServices>(); }

}  // namespace island
