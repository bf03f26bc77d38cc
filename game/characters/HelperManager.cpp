/*
 * Clones one helper per stored hire level at start, then listens for upgrades and adds one more at
 * the marked start place for each new hire.
 */
#include "game/characters/HelperManager.h"

#include "engine/core/Scene.h"
#include "game/core/GameEvents.h"
#include "game/progress/UserManager.h"

namespace island {

void HelperManager::OnStart() {
  UserManager* user = UserManager::Instance();
  user->RegisterUpgradeListener(this);
  // Level 1 means nobody is hired yet, so level 3 creates two. These keep the template's own
  // position, so the start marker can be read afterwards.
  for (int i = 0; i < user->GetUpgradeLevel(UpgradeType::HelperHire) - 1; ++i) AddHelper(false);
  if (engine::Transform* start = transform().Find("Start")) startHelperPosition = start->position();
}

void HelperManager::AddHelper(bool initializePosition) {
  if (!helperPrefab) return;
  engine::GameObject* helper = scene().Clone(*helperPrefab.get(), &transform());
  if (initializePosition) helper->transform().SetPosition(startHelperPosition);
  ++created;
}

void HelperManager::OnUpgrade(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::HelperHire) return;
  AddHelper(true);
  GameEvents::Tell(scene(), {.type = GameEvent::Type::HelperHired, .amount = created});
}

}  // namespace island
