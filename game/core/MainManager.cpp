/*
 * Leaves the start to the GameManager singleton, which must exist by then.
 */
#include "game/core/MainManager.h"

#include "game/core/GameManager.h"

namespace island {

void MainManager::OnStart() { GameManager::Instance()->StartGame(); }

}  // namespace island
