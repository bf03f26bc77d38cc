#include "game/ui/UIController.h"

#include "game/core/TutorialUIController.h"
#include "game/ui/InGameUIController.h"

namespace island {

void UIController::Describe(engine::FieldVisitor& v) {
  v.Field("tutoUI", tutoUI);
  v.Field("homeUI", homeUI);
  v.Field("inGameUI", inGameUI);
  v.Field("gameOverUI", gameOverUI);
}

void UIController::ShowTutoUI(bool show) {
  engine::GameObject* overlay = tutoUI.get();
  if (!overlay) return;
  overlay->SetActive(show);
  if (auto* tutorial = overlay->GetComponent<TutorialUIController>()) tutorial->EnableView(true);
}

void UIController::ShowHomeUI(bool show) {
  if (engine::GameObject* home = homeUI.get()) home->SetActive(show);
}

void UIController::ShowInGameUI(bool show) {
  if (engine::GameObject* screen = inGameUI.get()) screen->SetActive(show);
  UpdateInGameGoldText();
}

void UIController::ShowGameOverUI(bool show) {
  if (show) {
    if (engine::GameObject* screen = inGameUI.get()) screen->SetActive(false);
  } else {
    ShowHomeUI(true);
  }
  if (engine::GameObject* over = gameOverUI.get()) over->SetActive(show);
}

void UIController::UpdateInGameGoldText() {
  engine::GameObject* screen = inGameUI.get();
  if (!screen) return;
  if (auto* hud = screen->GetComponent<InGameUIController>()) hud->UpdateGoldText();
}

}  // namespace island
