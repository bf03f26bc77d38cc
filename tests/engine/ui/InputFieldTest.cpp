// The text field: positions in rendered characters and bytes, typing and editing keys from
// the frame's input, events, focus through the event system, the platform's text input,
// blinking, scrolling of a long text and what it hands the drawer.
#include <gtest/gtest.h>

#include "engine/core/KeyCode.h"
#include "engine/platform/TextEntry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::test {
namespace {

// A focused-field rig on top of UiFixture: an image, a masked area inside it, and the caret
// graphic and text side by side within that area. Input is queued on the scene and takes effect
// when a frame is stepped, while activating and deactivating the field act at once, so tests read
// the results of those calls without a Step.
class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    // The recorder goes in before the field exists, so a platform field is asked for from this
    // object when an edit begins.
    scene.Service<TextEntry>().SetTextInput(&platform);
    canvas = MakeCanvas();
    GameObject* root = &canvas->gameObject();
    // The image is what a ray hits, so taps on the field depend on it.
    fieldObject = MakeImage("Field", root, {0, 300}, {600, 100});
    GameObject* area = scene.CreateObject("Area", &fieldObject->transform());
    area->AddComponent<RectTransform>()->Stretch();
    // The area stretches over its parent, so a negative size delta insets it: 600 - 40 = 560 wide
    // and 100 - 20 = 80 high. The scrolling test relies on the 560.
    area->GetComponent<RectTransform>()->sizeDelta = {-40, -20};  // 560 x 80 units
    area->AddComponent<RectMask>();
    GameObject* caretObject = scene.CreateObject("Caret", &area->transform());
    caretObject->AddComponent<RectTransform>()->Stretch();
    caretGraphic = caretObject->AddComponent<InputFieldCaret>();
    GameObject* textObject = scene.CreateObject("Text", &area->transform());
    textObject->AddComponent<RectTransform>()->Stretch();
    text = textObject->AddComponent<Text>();
    text->fontSize = 40;  // 22 units a character with the estimated metrics
    field = fieldObject->AddComponent<InputField>();
    field->textComponent = Ref<Text>(text);
    field->caret = Ref<InputFieldCaret>(caretGraphic);
    field->onValueChanged.AddListener(
        [this](const std::string& t) { events_.push_back("value " + t); });
    field->onSelect.AddListener([this](const std::string& t) { events_.push_back("select " + t); });
    field->onEndEdit.AddListener([this](const std::string& t) { events_.push_back("end " + t); });
    field->onSubmit.AddListener([this](const std::string& t) { events_.push_back("submit " + t); });
    Step();
  }

  // The scene outlives this fixture's members: let it end on its own text input.
  void TearDown() override {
    // The field goes, and one frame runs, while the recorder is still attached; only then is the
    // pointer to it cleared, since platform is destroyed before the base fixture's scene.
    scene.Destroy(fieldObject);
    Step();
    scene.Service<TextEntry>().SetTextInput(nullptr);
  }

  /// Focuses the field with `initial` text and the caret at its end.
  void Edit(const std::string& initial) {
    // The initial text is set silently and the log is cleared last, so a test sees just the events
    // it causes itself. Switching off select-all is what leaves the caret at the end, and it stays
    // off for the rest of the test.
    field->SetTextWithoutNotify(initial);
    field->onFocusSelectAll = false;
    field->ActivateInputField();
    events_.clear();
  }
  void Type(std::string_view utf8) {
    scene.input().PushTypedText(utf8);
    Step();
  }
  void Key(int key) {
    scene.input().PushEditKey(key);
    Step();
  }
  // The centre is in screen pixels, as pointer events are, and not in canvas units.
  glm::vec2 FieldCentre() {
    return fieldObject->GetComponent<RectTransform>()->screenRect().center();
  }

  RecordingTextInput platform;
  Canvas* canvas = nullptr;
  GameObject* fieldObject = nullptr;
  InputFieldCaret* caretGraphic = nullptr;
  Text* text = nullptr;
  InputField* field = nullptr;
  // The field's own callbacks in call order. Distinct from events(), the event system, and from
  // the base fixture's log of pointer probes.
  std::vector<std::string> events_;
};

TEST_F(InputFieldTest, RenderedCharactersAndStringIndicesAreKeptApart) {
  struct Case {
    const char* text;
    int rendered;
    int caret;        // a rendered position
    int stringIndex;  // its byte index
  };
  // The euro literal is split in two because a hex escape takes in as many hex digits as follow
  // it: written together, the 5 would become part of the escape.
  const Case cases[] = {
      {"hello", 5, 3, 3},
      {"h\xC3\xA9llo", 5, 2, 3},        // é is two bytes, one character
      {"e\xCC\x81t\xC3\xA9", 3, 1, 3},  // e + combining acute is one character
      {"\xE2\x82\xAC"
       "5",
       2, 1, 3},                       // the euro sign is three bytes
      {"\xF0\x9F\x8C\xB4!", 2, 1, 4},  // a palm tree emoji is four
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    field->SetTextWithoutNotify(c.text);
    EXPECT_EQ(field->renderedLength(), c.rendered);
    field->SetCaretPosition(c.caret);
    EXPECT_EQ(field->caretPosition(), c.caret);
    EXPECT_EQ(field->stringPosition(), c.stringIndex);
    // The reverse mapping must agree. For the second text, caret 2 lies after h (1 byte) and é (2
    // bytes), so byte 3 leads back to 2, and byte 2, inside é, leads to 1.
    EXPECT_EQ(field->CaretIndexOf(c.stringIndex), c.caret);
    // A byte index inside a character names that character.
    if (c.stringIndex > 1) EXPECT_EQ(field->CaretIndexOf(c.stringIndex - 1), c.caret - 1);
  }
}

TEST_F(InputFieldTest, EditingKeysAndTypedTextApplyInTheOrderTheyCame) {
  using namespace KeyCode;
  struct Case {
    const char* name;
    const char* initial;
    int caret;
    std::vector<std::pair<int, std::string>> input;  // key (0: none) after typed text
    const char* text;
    int caretAfter;
  };
  // The arrows case, traced: from the end of abc two steps left reach 1, x gives axbc, End and y
  // give axbcy, Home and z give zaxbcy with the caret at 1.
  const std::vector<Case> cases = {
      {"type at the end", "ab", 2, {{0, "c"}}, "abc", 3},
      {"type in the middle", "ac", 1, {{0, "b"}}, "abc", 2},
      {"composed characters", "", 0, {{0, "\xC3\xA9t\xC3\xA9"}}, "\xC3\xA9t\xC3\xA9", 3},
      {"backspace takes a whole character", "t\xC3\xA9", 2, {{Backspace, ""}}, "t", 1},
      {"backspace takes a letter and its accent", "te\xCC\x81", 2, {{Backspace, ""}}, "t", 1},
      {"backspace at the start does nothing", "ab", 0, {{Backspace, ""}}, "ab", 0},
      {"delete takes the next character", "abc", 1, {{Delete, ""}}, "ac", 1},
      {"arrows, home and end move the caret",
       "abc",
       3,
       {{LeftArrow, ""}, {LeftArrow, ""}, {0, "x"}, {End, ""}, {0, "y"}, {Home, ""}, {0, "z"}},
       "zaxbcy",
       1},
      {"a key between two runs of text", "", 0, {{Backspace, "ab"}, {0, "c"}}, "ac", 2},
      {"control characters and line breaks are dropped", "", 0, {{0, "a\nb\tc\x7F"}}, "abc", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(c.initial);
    field->SetCaretPosition(c.caret);
    // The whole sequence is queued before the single Step below, so keys and text meet in one
    // frame. Handling all text first and keys afterwards would turn ab, Backspace, c into ab
    // instead of ac.
    for (const auto& [key, typed] : c.input) {
      scene.input().PushTypedText(typed);
      if (key) scene.input().PushEditKey(key);
    }
    Step();
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caretPosition(), c.caretAfter);
    // The byte position has to move together with the rendered one, or the next insertion would
    // land in the wrong place.
    EXPECT_EQ(field->stringPosition(), field->StringIndexOf(c.caretAfter));
    // Ending the edit lets the next case's Edit begin from an unfocused field.
    field->DeactivateInputField();
  }
}

// Positions 1 to 4 of hello cover ell, so typing ipp leaves h + ipp + o, with the caret at 4,
// where the later characters go in.
TEST_F(InputFieldTest, TypingReplacesTheSelectionAndKeepsToTheLimit) {
  Edit("hello");
  field->SetCaretPosition(1);
  field->SetCaretSelectPosition(4);
  EXPECT_EQ(field->selectedText(), "ell");
  Type("ipp");
  EXPECT_EQ(field->text(), "hippo");
  EXPECT_FALSE(field->hasSelection());

  // The limit counts characters and not bytes: hippo has 5, so two é fit although they bring the
  // text to 9 bytes. Input that is too long is cut to what fits, not refused whole.
  field->characterLimit = 7;
  Type("\xC3\xA9\xC3\xA9\xC3\xA9");  // three characters, room for two
  EXPECT_EQ(field->text(), "hipp\xC3\xA9\xC3\xA9o");
  Type("z");
  EXPECT_EQ(field->text(), "hipp\xC3\xA9\xC3\xA9o") << "a full field takes nothing more";
}

// Text typed while nothing is focused is dropped, not kept for the next focus: the later edit
// still holds just x. A read-only field can have focus, yet it neither changes nor reports a
// value.
TEST_F(InputFieldTest, ReadOnlyFieldsAndUnfocusedFieldsTakeNoTyping) {
  Type("a");
  EXPECT_EQ(field->text(), "") << "not focused";
  Edit("x");
  field->readOnly = true;
  Type("a");
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "x");
  EXPECT_TRUE(events_.empty());
}

TEST_F(InputFieldTest, EveryChangeIsReportedAndReturnSubmitsThenEndsTheEdit) {
  Edit("");
  // Two characters arriving in one frame make one value event, which is why the expected list has
  // no separate entry for the first a.
  Type("ab");
  Key(KeyCode::Backspace);
  field->SetText("abc");
  field->SetText("abc");  // no change, no event
  Key(KeyCode::Return);
  const std::vector<std::string> expected = {"value ab", "value a", "value abc", "submit abc",
                                             "end abc"};
  EXPECT_EQ(events_, expected);
  EXPECT_FALSE(field->isFocused());
  Type("z");
  EXPECT_EQ(field->text(), "abc") << "typing after the submit is not for this field";
}

// The first half runs on the field's defaults, select-all on focus and reset on ending. With both
// switched off, the caret goes to the end, 4 for word, and stays there after the edit.
TEST_F(InputFieldTest, FocusSelectsAllAndEndingTheEditResetsTheCaret) {
  field->SetTextWithoutNotify("word");
  field->ActivateInputField();
  EXPECT_EQ(field->selectedText(), "word");
  field->DeactivateInputField();
  EXPECT_EQ(field->caretPosition(), 0);
  EXPECT_FALSE(field->hasSelection());

  field->resetOnDeActivation = false;
  field->onFocusSelectAll = false;
  field->ActivateInputField();
  EXPECT_EQ(field->caretPosition(), 4);
  field->DeactivateInputField();
  EXPECT_EQ(field->caretPosition(), 4);
}

TEST_F(InputFieldTest, ATapSelectsTheFieldAndATapElsewhereEndsTheEdit) {
  field->SetTextWithoutNotify("hi");
  Tap(FieldCentre());
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(events().currentSelectedGameObject(), fieldObject);
  // A tap on empty screen clears the selection, and losing it ends the edit. The end event carries
  // the text as it stands.
  Tap({10, 10});  // nothing there
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(events_, (std::vector<std::string>{"select hi", "end hi"}));
  field->interactable = false;
  Tap(FieldCentre());
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ATapPlacesTheCaretAndADragSelects) {
  Edit("abcdefgh");
  // The text fits the area, 8 x 22 = 176 of 560 units, so nothing is scrolled and the rect's left
  // edge is where the first character starts.
  const UiRect r = text->gameObject().GetComponent<RectTransform>()->screenRect();
  const float perChar = 22.0f * canvas->scaleFactor();  // 0.55 x 40 units
  // One pixel past the second boundary, so the nearest caret position is clearly 2.
  const glm::vec2 atTwo{r.x + 2 * perChar + 1, r.center().y};
  Press(atTwo);
  EXPECT_EQ(field->caretPosition(), 2);
  // The press fixes the caret at 2 and the drag moves only the selecting end, three characters on
  // to 5, which selects cde.
  Move(atTwo + glm::vec2(3 * perChar, 0));
  Release(atTwo + glm::vec2(3 * perChar, 0));
  EXPECT_EQ(field->caretPosition(), 2);
  EXPECT_EQ(field->caretSelectPosition(), 5);
  EXPECT_EQ(field->selectedText(), "cde");
}

TEST_F(InputFieldTest, ADoubleTapSelectsTheWordUnlessTheDelayIsZero) {
  Edit("one two three");
  const UiRect r = text->gameObject().GetComponent<RectTransform>()->screenRect();
  // 5.5 characters in is the middle of the w: one and the space take 0 to 3, and two takes 4 to 6.
  const glm::vec2 inTwo{r.x + 5.5f * 22.0f * canvas->scaleFactor(), r.center().y};
  Tap(inTwo);
  Tap(inTwo);
  EXPECT_EQ(field->selectedText(), "two");
  field->SetDoubleClickDelay(0);
  // Each tap takes one frame, so the pair is 1/60 s apart, which a delay of zero still rules out.
  // The taps also clear the word selected before.
  Tap(inTwo);
  Tap(inTwo);
  EXPECT_FALSE(field->hasSelection());
}

TEST_F(InputFieldTest, ThePlatformFieldComesWithTheEditUnlessTheSoftKeyboardIsHidden) {
  field->SetTextWithoutNotify("hi");
  field->onFocusSelectAll = false;
  field->ActivateInputField();
  ASSERT_NE(field->platformField(), 0);
  Type("!");
  field->DeactivateInputField();
  // The platform field gets the present text as soon as it is attached, then the typed change, and
  // is destroyed with the edit.
  const std::vector<std::string> expected = {"attach Field", "text 1 hi", "text 1 hi!",
                                             "destroy 1"};
  EXPECT_EQ(platform.log, expected);
  EXPECT_TRUE(platform.fields().empty());

  platform.log.clear();
  field->shouldHideSoftKeyboard = true;
  field->ActivateInputField();
  Type("?");
  field->DeactivateInputField();
  EXPECT_TRUE(platform.log.empty());
  EXPECT_EQ(field->text(), "hi!?") << "typing still reaches the field";
}

// Switching the object off must end the edit by itself: no frame is stepped and no deactivation is
// called before the checks.
TEST_F(InputFieldTest, AFieldSwitchedOffMidEditLetsThePlatformFieldGo) {
  field->ActivateInputField();
  fieldObject->SetActive(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(platform.fields().empty());
}

TEST_F(InputFieldTest, TheCaretBlinksAtItsRateAndRestartsOnEveryEdit) {
  Edit("a");
  field->caretBlinkRate = 1.0f;  // on for half a second, off for the next half
  Type("b");
  EXPECT_TRUE(field->caretVisible());
  // 36 frames of 1/60 s are 0.6 s, past the half second of showing but short of the full second at
  // which the caret would return.
  for (int i = 0; i < 36; ++i) Step();  // 0.6 s
  EXPECT_FALSE(field->caretVisible());
  EXPECT_FALSE(caretGraphic->showCaret);
  Type("c");
  EXPECT_TRUE(field->caretVisible()) << "an edit shows the caret again at once";
  // A rate of zero means a steady caret: the same 0.6 s that hid it before leaves it showing.
  field->caretBlinkRate = 0;
  for (int i = 0; i < 36; ++i) Step();
  EXPECT_TRUE(field->caretVisible());
  field->DeactivateInputField();
  EXPECT_FALSE(field->caretVisible());
}

TEST_F(InputFieldTest, ALongTextScrollsToKeepTheCaretInViewAndRefillsAfterAnErase) {
  Edit("");
  Type(std::string(40, 'w'));  // 880 units in a 560-unit area
  const float view = 560.0f;
  EXPECT_GT(field->scrollOffset(), 0.0f);
  // The caret rect is measured within the area, so it must lie between 0 and 560 however far the
  // text has scrolled.
  EXPECT_LE(caretGraphic->caretRect.xMax(), view + 0.01f);
  EXPECT_GE(caretGraphic->caretRect.x, 0.0f);
  Key(KeyCode::Home);
  EXPECT_EQ(field->scrollOffset(), 0.0f);
  Key(KeyCode::End);
  const float atEnd = field->scrollOffset();
  // The 35 characters left are 770 units, still wider than the area, so the offset falls by the
  // full 5 x 22 = 110 and does not stop at 0.
  for (int i = 0; i < 5; ++i) Key(KeyCode::Backspace);
  EXPECT_NEAR(field->scrollOffset(), atEnd - 5 * 22.0f, 0.01f)
      << "after erasing, the text's end sits at the field's right edge again";
  // The drawn text moves with the scroll; the area's mask clips what is outside.
  EXPECT_EQ(text->gameObject().GetComponent<RectTransform>()->anchoredPosition.x,
            -field->scrollOffset());
  EXPECT_EQ(text->text(), field->text());
}

TEST_F(InputFieldTest, TheDrawerGetsTheSelectionOrTheCaretAndThePlaceholderFollowsTheText) {
  GameObject* hint =
      scene.CreateObject("Placeholder", &text->transform().parent()->gameObject().transform());
  hint->AddComponent<RectTransform>()->Stretch();
  field->placeholder = Ref<GameObject>(hint);
  Edit("abcd");
  field->SetCaretPosition(1);
  field->SetCaretSelectPosition(3);
  Step();
  EXPECT_TRUE(caretGraphic->showSelection);
  EXPECT_FALSE(caretGraphic->showCaret);
  // With 22 units a character, the selection from 1 to 3 starts at 22 and is 44 wide.
  EXPECT_NEAR(caretGraphic->selectionRect.x, 22.0f, 0.01f);
  EXPECT_NEAR(caretGraphic->selectionRect.width, 44.0f, 0.01f);
  EXPECT_FALSE(hint->activeSelf());
  // Emptying the text must also drop the selection, whose positions no longer exist, and bring the
  // placeholder back.
  field->SetText("");
  Step();
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_FALSE(caretGraphic->showSelection);
}

}  // namespace
}  // namespace engine::test
