#include "game/ui/InGameUIController.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/platform/Culture.h"
#include "engine/ui/Label.h"
#include "game/core/GameEvents.h"
#include "game/progress/Extensions.h"
#include "game/progress/UserManager.h"
#include "game/ui/UpgradeUIController.h"

namespace island {

void InGameUIController::Describe(engine::FieldVisitor& v) {
  v.Field("goldText", goldText);
  v.Field("managerUI", managerUI);
  v.Field("hrUI", hrUI);
  v.Field("settingsUI", settingsUI);
  v.Field("closesHrPanelOnHire", closesHrPanelOnHire);
}

void InGameUIController::UpdateGoldText() {
  engine::Label* label = goldText.get();
  if (!label) return;
  // The comparison below is between formatted texts, so a gain too small to change the short form
  // causes no bounce.
  const std::string text = Extensions::FormatNumber(UserManager::Instance()->GetGoldNuggets());
  // A change the player caused gets a small bounce; the first text of the run does not.
  if (goldShown_ && text != label->text()) bounceTime_ = 0.0f;
  goldShown_ = true;
  label->SetText(text);
}

void InGameUIController::OnSingletonCreate() {
  // The gold text needs the culture's decimal separator once the gold first shows a fraction
  // ("1.23K"), often hours into a game. The first look-up loads the locale's number data
  // (about 2 MB of tables that stay): that belongs to loading the scene, not to that frame.
  engine::Culture::DecimalSeparator();
  engine::Ref<InGameUIController> self(this);
  scene().Service<GameEvents>().Listen([self](const GameEvent& e) {
    InGameUIController* ui = self.get();
    if (!ui) return;
    switch (e.type) {
      case GameEvent::Type::SteeringStarted:  // a new drag closes what the last stop opened
        ui->ShowManagerUI(false);
        ui->ShowHrUI(false);
        break;
      case GameEvent::Type::ManagerReached:
        ui->ShowManagerUI(true);
        break;
      case GameEvent::Type::HrReached:
        ui->ShowHrUI(true);
        break;
      case GameEvent::Type::ManagerLeft:  // a panel goes with the zone it belongs to
        ui->ShowManagerUI(false);
        break;
      case GameEvent::Type::HrLeft:
        ui->ShowHrUI(false);
        break;
      case GameEvent::Type::HelperHired:
        if (ui->closesHrPanelOnHire) ui->ShowHrUI(false);
        break;
      default:
        break;
    }
  });
}

float InGameUIController::BounceScale(float t) {
  if (t < 0.0f || t >= kBounceSeconds) return 1.0f;
  // Half a sine wave: at 0.11 s, the middle of 0.22 s, the sine is 1 and the scale peaks at 1.18.
  return 1.0f + kBounceGrowth * std::sin(3.14159265f * t / kBounceSeconds);
}

void InGameUIController::OnUpdate() {
  if (bounceTime_ >= kBounceSeconds) return;
  bounceTime_ += scene().time().deltaTime;
  if (engine::Label* label = goldText.get()) {
    // The step that passes the end still gets here and yields exactly 1, so the label is left at
    // its normal size.
    const float s = BounceScale(bounceTime_);
    label->transform().SetLocalScale({s, s, 1.0f});
  }
}

void InGameUIController::ShowPanel(engine::GameObject* panel, bool show) {
  if (!panel) return;
  // Must be read before SetActive, or a panel being opened would look as if it were already open.
  const bool opens = show && !panel->activeSelf();
  panel->SetActive(show);
  if (!show) return;
  if (opens) GameEvents::Tell(panel->scene(), {.type = GameEvent::Type::PanelOpened});
  // Every row on the panel and its active descendants, in hierarchy order.
  std::vector<UpgradeUIController*> rows;
  engine::WalkTree(panel->transform(), [&](engine::Transform& t) {
    // The panel itself is exempt from this test, so rows on it are refreshed even under an
    // inactive parent.
    if (&t != &panel->transform() && !t.gameObject().activeInHierarchy())
      return engine::TreeWalk::SkipChildren;
    rows.clear();
    t.gameObject().GetComponents(rows);
    for (UpgradeUIController* row : rows) row->UpdateUI();
    return engine::TreeWalk::Continue;
  });
}

void InGameUIController::ShowManagerUI(bool show) { ShowPanel(managerUI.get(), show); }
void InGameUIController::ShowHrUI(bool show) { ShowPanel(hrUI.get(), show); }
bool InGameUIController::managerShown() const {
  return managerUI && managerUI->activeInHierarchy();
}
bool InGameUIController::hrShown() const { return hrUI && hrUI->activeInHierarchy(); }

bool InGameUIController::CloseOpenPanel() {
  if (settingsUI && settingsUI->activeInHierarchy()) {
    settingsUI->SetActive(false);
    return true;
  }
  if (hrShown()) {
    ShowHrUI(false);
    return true;
  }
  if (managerShown()) {
    ShowManagerUI(false);
    return true;
  }
  return false;
}

}  // namespace island
