/*
 * Switches the game's screens on and off and passes keyboard requests on to the keyboard
 * controller. Game events drive the in-game screen and its gold text; the other methods are called
 * directly, as the tutorial overlay does with ShowTutoUI. A screen reference that is not set makes
 * its step do nothing.
 */
#include "game/ui/UIController.h"

#include "engine/core/Scene.h"
#include "game/core/GameEvents.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/TutorialUIController.h"

namespace island {

void UIController::Describe(engine::FieldVisitor& v) {
  v.Field("tutoUI", tutoUI);
  v.Field("homeUI", homeUI);
  v.Field("inGameUI", inGameUI);
  v.Field("gameOverUI", gameOverUI);
  v.Field("keyboardController", keyboardController);
}

void UIController::OnSingletonCreate() {
  // The game below the screens only says what happened; the hook outlives this behaviour.
  engine::Ref<UIController> self(this);
  scene().Service<GameEvents>().Listen([self](const GameEvent& e) {
    UIController* ui = self.get();
    if (!ui) return;
    if (e.type == GameEvent::Type::GameStarted) ui->ShowInGameUI(true);
    if (e.type == GameEvent::Type::GoldChanged) ui->UpdateInGameGoldText();
  });
}

void UIController::ShowTutoUI(bool show) {
  engine::GameObject* overlay = tutoUI.get();
  if (!overlay) return;
  overlay->SetActive(show);
  // The overlay's press handler hides its children, so they are switched back on even when hiding;
  // otherwise the next show would bring up an empty overlay.
  if (auto* tutorial = overlay->GetComponent<TutorialUIController>()) tutorial->EnableView(true);
}

void UIController::ShowHomeUI(bool show) {
  if (engine::GameObject* home = homeUI.get()) home->SetActive(show);
}

void UIController::ShowInGameUI(bool show) {
  if (engine::GameObject* screen = inGameUI.get()) screen->SetActive(show);
  // Refreshes the gold after the switch, whichever way it went.
  UpdateInGameGoldText();
}

// The two directions are not mirror images: showing closes the keyboard, empties its text and
// hides the in-game screen, while hiding brings up the home screen and leaves the in-game screen
// as it is.
void UIController::ShowGameOverUI(bool show) {
  if (show) {
    ShowKeyboard(false, "");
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

namespace island {

void UIController::ShowKeyboard(bool show, const std::string& text) {
  KeyboardController* keyboard = keyboardController.get();
  if (!keyboard) return;
  keyboard->ShowKeyboard(show);
  keyboard->SetText(text);
}

void UIController::UpdateKeyboardEvents(
    TextCallback onTextChanged, TextCallback onEnter,
    KeyboardController::KeyboardEnterAction keyboardEnterAction) {
  KeyboardController* keyboard = keyboardController.get();
  if (!keyboard) return;
  // Both events are emptied first, so the previous user of the keyboard stops hearing it. An empty
  // callback is not added, which means passing two empty ones simply disconnects the keyboard.
  keyboard->OnEnter.RemoveAllListeners();
  keyboard->OnTextChanged.RemoveAllListeners();
  if (onEnter) keyboard->OnEnter.AddListener(std::move(onEnter));
  if (onTextChanged) keyboard->OnTextChanged.AddListener(std::move(onTextChanged));
  keyboard->keyboardEnterAction = keyboardEnterAction;
}

void UIController::ShowKeyboardInfosText(const std::string& text) {
  if (KeyboardController* keyboard = keyboardController.get()) keyboard->ShowInfosText(text);
}

}  // namespace island
