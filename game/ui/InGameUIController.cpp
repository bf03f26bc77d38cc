#include "game/ui/InGameUIController.h"

#include <vector>

#include "engine/ui/Label.h"
#include "game/progress/Extensions.h"
#include "game/progress/UserManager.h"
#include "game/ui/UpgradeUIController.h"

namespace island {

void InGameUIController::Describe(engine::FieldVisitor& v) {
  v.Field("goldText", goldText);
  v.Field("managerUI", managerUI);
  v.Field("hrUI", hrUI);
}

void InGameUIController::UpdateGoldText() {
  if (engine::Label* label = goldText.get())
    label->SetText(Extensions::FormatNumber(UserManager::Instance()->GetGoldNuggets()));
}

void InGameUIController::ShowPanel(engine::GameObject* panel, bool show) {
  if (!panel) return;
  panel->SetActive(show);
  if (!show) return;
  // Every row on the panel and its active descendants, in hierarchy order.
  std::vector<engine::Transform*> stack{&panel->transform()};
  std::vector<UpgradeUIController*> rows;
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (t != &panel->transform() && !t->gameObject().activeInHierarchy()) continue;
    rows.clear();
    t->gameObject().GetComponents(rows);
    for (UpgradeUIController* row : rows) row->UpdateUI();
    const auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

void InGameUIController::ShowManagerUI(bool show) { ShowPanel(managerUI.get(), show); }
void InGameUIController::ShowHrUI(bool show) { ShowPanel(hrUI.get(), show); }
bool InGameUIController::managerShown() const {
  return managerUI && managerUI->activeInHierarchy();
}
bool InGameUIController::hrShown() const { return hrUI && hrUI->activeInHierarchy(); }

}  // namespace island
