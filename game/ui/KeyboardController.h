#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/KeyboardEvent.h"

namespace engine {
class Label;
class RectTransform;
}  // namespace engine

namespace island {

/// The game's own on-screen keyboard: letter keys built at run time from rows chosen by the
/// system language (French gets AZERTY), all of one width so the longest row fits; Shift,
/// erase, Space and Enter keys from the scene; the typed text, reported to two events; the
/// hardware keyboard's keys clicking the matching on-screen keys; an information label that
/// clears itself after 3 s; a key preview over each pressed key. It slides up from the bottom
/// of its parent when shown and back down when hidden.
class KeyboardController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "KeyboardController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  const engine::InvokeTable& Invocables() const override;

  /// Show and hide state.
  enum class KeyboardState {
    Hiding = 0,   ///< sliding down
    Hidden = 1,   ///< out of sight
    Showing = 2,  ///< sliding up
    Shown = 3,    ///< in place
  };
  /// What Enter does to the text after telling OnEnter.
  enum class KeyboardEnterAction {
    None = 0,   ///< keeps it
    Clear = 1,  ///< empties it (without telling OnTextChanged)
  };

  /// Seconds a slide up or down takes.
  static constexpr float kSlideSeconds = 0.25f;
  /// Seconds the key preview stays over a pressed key.
  static constexpr float kPreviewSeconds = 0.15f;
  /// Seconds an information message stays.
  static constexpr float kInfosSeconds = 3.0f;

  // --- Scene configuration -----------------------------------------------------------------
  engine::TemplateRef keyboardButton;  ///< One letter key: a rect, a Label, a Button.
  std::vector<engine::Ref<engine::RectTransform>>
      keyboardRows;                      ///< Key rows in order (first: the digits), each laid out.
  engine::Ref<engine::Label> infosText;  ///< Information label; may be missing.
  engine::Ref<engine::Transform> floattingLetter;   ///< Key preview; may be missing.
  bool includeDigits = true;                        ///< Whether the digit row is used.
  engine::Ref<engine::GameObject> enterButton;      ///< The Enter key; may be missing.
  engine::Ref<engine::GameObject> spaceButton;      ///< The Space key; may be missing.
  engine::Ref<engine::GameObject> backspaceButton;  ///< The erase key; may be missing.
  engine::Ref<engine::GameObject> view;             ///< What is drawn; switched off while Hidden.
  /// Widest the keyboard grows, canvas units: on a wider screen it stands centred and its keys
  /// keep a phone keyboard's shape instead of stretching across a landscape window. 0: no cap.
  float maxWidth = 2000.0f;
  /// Largest share of its parent's height the keyboard covers (0..1; 0: no bound); a screen
  /// too short for it gets the whole keyboard scaled down, keys and labels alike.
  float maxScreenShare = 0.42f;

  // --- Runtime state -------------------------------------------------------------------------
  bool isUpperCase = true;                   ///< Letter case of the key labels.
  std::vector<std::string> keyboardLetters;  ///< One string per used row.
  bool shouldActionKeyboard = false;         ///< Reverse the transition in progress when it ends.
  std::string currentText;                   ///< The text typed so far.
  std::vector<engine::Ref<engine::Label>> keyboardButtonsText;  ///< Every letter key's label.
  KeyboardState keyboardState = KeyboardState::Hidden;          ///< Show and hide state.
  KeyboardEvent OnTextChanged;  ///< After a letter, Space or erase, with the text.
  KeyboardEvent OnEnter;        ///< On Enter, with the text.
  KeyboardEnterAction keyboardEnterAction = KeyboardEnterAction::Clear;

  /// Replaces the text; tells nobody.
  void SetText(const std::string& text);
  /// A letter key: types what its label shows now.
  void DidTapKeyboardButton(engine::Label* label);
  void DidTapShiftButton();
  void DidTapEraseButton();
  void DidTapSpaceButton();
  void DidTapEnterButton();
  /// A show or hide request (settled: starts the slide; sliding: records a reversal).
  void ShowKeyboard(bool show);
  /// Shows `text` in the information label; a non-empty one is cleared 3 s later.
  void ShowInfosText(const std::string& text);

  /// Whether the letter keys have been built (at the end of the first frame).
  bool built() const { return built_; }
  /// How far the keyboard is slid up, 0 (hidden) to 1 (shown).
  float slide() const { return slide_; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Routine WaitUntilEndOfFrame();
  void InitKeyboardLetters();
  void CreateKeyboardButtons();
  float DetermineSmallestButtonWidth(float xSpacing, bool& fits);
  void AppendText(const std::string& text);
  void HideInfosText();
  engine::Routine ShowFloatingLetter(float delay, engine::Ref<engine::Label> label,
                                     bool show = true);
  void SimulateButtonClick(const std::string& letter);
  void SimulateClick(engine::GameObject* object);
  void Slide(float dt);
  void PlaceSlide();
  void FitToParent();
  /// Tells the scene a key was pressed (0 a letter or space, 1 erase, 2 Enter), for its sound.
  void TellKey(int kind);
  void FitKeys();

  bool built_ = false;
  float slide_ = 0.0f;
  float shownY_ = 0.0f;
  float designHeight_ = 0.0f;      // the scene's height, own units
  glm::vec2 fittedParent_{-1.0f};  // the parent size the keyboard was last fitted to
  float fittedRowWidth_ = -1.0f;   // the letter rows' width the keys were last sized for
  std::vector<std::pair<engine::Ref<engine::RectTransform>, float>>
      specialWidths_;  // the bottom row's keys and their widths at the reference width
  engine::RoutineId previewHide_ = 0;
};

}  // namespace island
