/*
 * Turns the object about y, scaled by deltaTime for a frame-rate-independent speed.
 */
#include "game/characters/CrownController.h"

#include "engine/core/Scene.h"

namespace island {

void CrownController::OnUpdate() {
  transform().Rotate({0, 125.66371f * scene().time().deltaTime, 0});
}

}  // namespace island
