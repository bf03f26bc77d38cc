#pragma once

#include <functional>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/ui/KeyboardController.h"

namespace island {

/// Switches the screens (tutorial overlay, home, in-game, game over) by activating and
/// deactivating them, and forwards to the on-screen keyboard.
class UIController final : public engine::Singleton<UIController> {
 public:
  static constexpr const char* kTypeName = "UIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration; each may be missing.
  engine::Ref<engine::GameObject> tutoUI;
  engine::Ref<engine::GameObject> homeUI;
  engine::Ref<engine::GameObject> inGameUI;
  engine::Ref<engine::GameObject> gameOverUI;
  engine::Ref<KeyboardController> keyboardController;  ///< The on-screen keyboard.

  /// A text callback: receives one string.
  using TextCallback = std::function<void(const std::string&)>;

  /// Shows or hides the tutorial overlay; its parts are made visible again either way.
  void ShowTutoUI(bool show = true);
  void ShowHomeUI(bool show);
  /// Shows or hides the in-game screen, and rewrites the gold label in every case.
  void ShowInGameUI(bool show = true);
  /// Showing hides the in-game screen first; hiding brings the home screen back.
  void ShowGameOverUI(bool show = true);
  /// Rewrites the in-game gold label.
  void UpdateInGameGoldText();

  /// Shows or hides the on-screen keyboard and gives it the text to start from.
  void ShowKeyboard(bool show, const std::string& text = "");
  /// Replaces the keyboard's listeners (a screen's own pair) and its enter action.
  void UpdateKeyboardEvents(TextCallback onTextChanged, TextCallback onEnter,
                            KeyboardController::KeyboardEnterAction keyboardEnterAction =
                                KeyboardController::KeyboardEnterAction::Clear);
  /// An information message over the keyboard (cleared after 3 s).
  void ShowKeyboardInfosText(const std::string& text);

 protected:
  /// Hears the game's start and every change of the stored gold.
  void OnSingletonCreate() override;
};

}  // namespace island
