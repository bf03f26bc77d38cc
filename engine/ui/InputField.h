#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/ISelectHandler.h"

namespace engine {

class InputFieldCaret;
class RectTransform;
class Text;

/// A single-line text field: tap it to edit, type with the platform's text input (the
/// system keyboard on a phone, the hardware keyboard on a desktop), edit with Backspace,
/// Delete, the arrows, Home and End, and submit with Return.
///
/// Positions. The field keeps four: the caret position and the caret selection position
/// count rendered characters (a letter with its combining accents is one), the string
/// position and the string selection position are byte indices into the UTF-8 text. The
/// caret pair and the string pair always name the same places. The selection runs between
/// the position and the selection position; the selection position is the end a drag moves.
///
/// Pieces, set in the scene: `textComponent` (a Text, child of a text area that carries a
/// RectMask, so text wider than the field is clipped), an optional `placeholder` shown while
/// the text is empty, and an optional `caret` (an InputFieldCaret covering the text area).
/// The field moves the text inside the area so that the caret stays in view.
///
/// Virtual hooks, in this order of slots, let a derived field change the behaviour:
/// OnCreate, OnStart, OnPointerDown, OnPointerUp, OnSelect, OnDeselect, OnDestroy.
class InputField : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IDragHandler,
                   public ISelectHandler {
 public:
  static constexpr const char* kTypeName = "InputField";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  using TextEvent = Event<const std::string&>;

  // --- Scene configuration -----------------------------------------------------------------
  Ref<Text> textComponent;       ///< Shows the text; child of the clipping text area.
  Ref<GameObject> placeholder;   ///< Shown while the text is empty; may be missing.
  Ref<InputFieldCaret> caret;    ///< Draws caret and selection; may be missing.
  bool interactable = true;      ///< Whether taps select the field for editing.
  bool readOnly = false;         ///< Focusable, selectable, but typing changes nothing.
  int characterLimit = 0;        ///< Most rendered characters the text may hold; 0: no limit.
  float caretBlinkRate = 0.85f;  ///< Blinks per second; 0 keeps the caret always shown.
  float caretWidth = 4.0f;       ///< Caret bar width, canvas units.
  Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};         ///< Caret bar colour.
  Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};  ///< Selection highlight colour.
  bool resetOnDeActivation = true;      ///< Ending the edit puts caret and selection back at 0.
  bool onFocusSelectAll = true;         ///< Taking the focus selects the whole text.
  bool shouldHideSoftKeyboard = false;  ///< Never bring up the platform's keyboard itself.
  bool shouldHideMobileInput = false;   ///< Ask the platform not to show its own input line.

  // --- Events (listeners set by code) --------------------------------------------------------
  TextEvent onValueChanged;  ///< The text changed (typing, erasing, SetText), with the new text.
  TextEvent onSelect;        ///< The field was selected, with its text.
  TextEvent onEndEdit;       ///< Editing ended (submit, focus lost), with the text.
  TextEvent onSubmit;        ///< Return was pressed while editing, with the text.

  // --- Text ----------------------------------------------------------------------------------
  const std::string& text() const { return text_; }
  /// Replaces the text (control characters and line breaks dropped, cut to the limit) and
  /// tells onValueChanged when it changed; caret and selection stay inside it.
  void SetText(std::string_view text);
  /// The same without telling anyone.
  void SetTextWithoutNotify(std::string_view text);
  /// Rendered characters of the text.
  int renderedLength() const { return static_cast<int>(starts_.size()) - 1; }
  /// Byte index of the rendered character `caretIndex` (clamped; the length at the end).
  int StringIndexOf(int caretIndex) const;
  /// Rendered character at byte index `stringIndex` (inside a character: that character).
  int CaretIndexOf(int stringIndex) const;

  // --- Positions -----------------------------------------------------------------------------
  int caretPosition() const { return caretPosition_; }
  int caretSelectPosition() const { return caretSelectPosition_; }
  int stringPosition() const { return stringPosition_; }
  int stringSelectPosition() const { return stringSelectPosition_; }
  /// Moves both ends of the selection to rendered character `position` (no selection).
  void SetCaretPosition(int position);
  /// Moves the selection's moving end to rendered character `position`.
  void SetCaretSelectPosition(int position);
  /// Moves the caret (not the selection end) to byte index `position`, keeping the pairs in step.
  void SetStringPosition(int position);
  /// Selects from the start to the end of the text.
  void SelectAll();
  bool hasSelection() const { return caretPosition_ != caretSelectPosition_; }
  /// The selected text (UTF-8).
  std::string selectedText() const;

  // --- Focus ---------------------------------------------------------------------------------
  /// Whether the field is being edited.
  bool isFocused() const { return focused_; }
  /// Makes the field the event system's selected object (which calls OnSelect).
  void Select();
  /// Starts editing: typing goes here, the caret shows, and (unless shouldHideSoftKeyboard)
  /// the platform's text input attaches. Nothing when already editing or not interactable.
  void ActivateInputField();
  /// Ends editing: tells onEndEdit, detaches the platform's text input.
  void DeactivateInputField();

  // --- Handlers (the event system calls them; a derived field may replace them) --------------
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  /// Default: tells onSelect and starts editing.
  void OnSelect(const PointerEventData* data) override;
  /// Default: ends editing.
  void OnDeselect(const PointerEventData* data) override;

  // --- Accessors of the control's inner state ------------------------------------------------
  /// Whether the last edit was an erase: the next layout pass then fills the field from the
  /// right again instead of leaving empty room after a scrolled text.
  bool lastKeyWasBackspace() const { return lastKeyBackspace_; }
  void SetLastKeyWasBackspace(bool value) { lastKeyBackspace_ = value; }
  /// Seconds within which a second tap selects the word under it (0: never).
  float doubleClickDelay() const { return doubleClickDelay_; }
  void SetDoubleClickDelay(float seconds) { doubleClickDelay_ = seconds; }
  /// Whether the caret is drawn at this moment (focused and in the blink's visible half).
  bool caretVisible() const;
  /// The attached platform field, or 0.
  TextInput::FieldId platformField() const { return platformField_; }
  /// How far the text is scrolled left inside the text area, canvas units.
  float scrollOffset() const { return scroll_; }

  void OnUpdate() override;
  void OnLateUpdate() override;

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The platform's text input of this scene.
  TextInput& platformInput() const;

 private:
  void Reindex();
  void ApplyTyped(std::string_view typed);
  void ApplyKey(int key);
  void Insert(std::string_view typed);
  void DeleteRange(int fromCaret, int toCaret);
  void ChangedByUser();
  void RestartBlink();
  void Layout();
  float CharacterX(int caretIndex) const;
  int CaretIndexAt(glm::vec2 screen) const;
  RectTransform* TextArea() const;
  void SyncPositions();

  std::string text_;
  std::vector<int> starts_{0};  // byte index of each rendered character, then the length
  std::vector<float> widths_;   // x of each boundary in starts_, canvas units, at layoutSize_
  float layoutSize_ = -1.0f;    // font size the widths were measured at
  bool widthsStale_ = true;
  int caretPosition_ = 0, caretSelectPosition_ = 0;
  int stringPosition_ = 0, stringSelectPosition_ = 0;
  bool focused_ = false;
  bool lastKeyBackspace_ = false;
  float doubleClickDelay_ = 0.5f;
  double lastDownTime_ = -1e9;
  double blinkStart_ = 0.0;
  float scroll_ = 0.0f;
  TextInput::FieldId platformField_ = 0;
};

}  // namespace engine
