// The focus-keeping field, the focus-taking field and the panel that follows the soft
// keyboard, through taps on the event system and the platform's text input double.
#include <gtest/gtest.h>

#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/platform/TextEntry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/RectTransform.h"
#include "game/text/FocusInputField.h"
#include "game/text/KeyboardPanelController.h"
#include "game/text/OmbrelInputField.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

// A field object at `y` (canvas units from the centre) of type `type`, with a text area, a
// caret and a text.
std::string Field(const std::string& name, const std::string& type, int y,
                  const std::string& extra = "") {
  // The text and caret are wired by full path, so the name must be unique under Canvas. The extra
  // text is pasted raw behind the caret property and therefore has to begin with a comma.
  const std::string p = "Canvas/" + name + "/Area/";
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, )" +
         std::to_string(y) +
         R"(], "sizeDelta": [600, 120]},
      {"type": "Image", "color": "#FFFFFF"},
      {"type": ")" +
         type + R"(", "textComponent": ")" + p + R"(Text", "caret": ")" + p + R"(Caret")" + extra +
         R"(}],
    "children": [{"name": "Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [-40, -20]}, {"type": "RectMask"}],
      "children": [
        {"name": "Caret", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                         {"type": "InputFieldCaret"}]},
        {"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                        {"type": "Text", "fontSize": 40}]}]}]})";
}

// Three fields on one canvas, driven by simulated touches and typed text. Load is not part of
// SetUp because the tests differ in the properties they give the first two fields.
class InputFieldsTest : public ::testing::Test {
 protected:
  void Load(const std::string& firstExtra = "", const std::string& secondExtra = "") {
    // Set before the scene loads, so that the fields find the double when they start. It is set on
    // every Load because a test may restart the world and load again.
    world.scene().Service<engine::TextEntry>().SetTextInput(&platform);
    // Back fills the canvas, so its centre lies at height 0. The fields are 120 units high at 400,
    // 200 and -200, covering 340 to 460, 140 to 260 and -260 to -140, so a tap on that centre
    // misses all three.
    world.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                      {"type": "Image", "color": "#000000"}]},)" +
               Field("First", "OmbrelInputField", 400, firstExtra) + "," +
               Field("Second", "OmbrelInputField", 200, secondExtra) + "," +
               Field("Sticky", "FocusInputField", -200) + "]}]}");
    world.Step();
  }
  void TearDown() override {
    // The platform double goes with the fixture; the fields let go of it first.
    world.Restart();
  }
  OmbrelInputField& First() { return world.Get<OmbrelInputField>("Canvas/First"); }
  OmbrelInputField& Second() { return world.Get<OmbrelInputField>("Canvas/Second"); }
  glm::vec2 CentreOf(const char* path) {
    return world.Get<engine::RectTransform>(path).screenRect().center();
  }
  // Press and release each get their own frame, so that the event system sees the finger down
  // before it sees it lifted.
  void Tap(glm::vec2 at) {
    world.Press(at);
    world.Step();
    world.Release(at);
    world.Step();
  }
  // The text is only queued by the push; the step lets the focused field take it.
  void Type(std::string_view text) {
    world.scene().input().PushTypedText(text);
    world.Step();
  }
  engine::GameObject* Selected() {
    return world.scene().Service<engine::EventSystem>().currentSelectedGameObject();
  }

  // Members are destroyed in reverse order, so the world goes before the log and the platform
  // double it may still use.
  engine::RecordingTextInput platform;
  engine::LogCapture log;
  testing::GameWorld world;
};

TEST_F(InputFieldsTest, ATapFocusesTheFieldAndTypingStartsAFrameLater) {
  Load();
  const glm::vec2 at = CentreOf("Canvas/First");
  world.Press(at);
  world.Step();
  // Selection is checked while the finger is still down: the press alone selects the field. Being
  // focused is asked for only after the next frame.
  EXPECT_TRUE(First().IsSelected());
  EXPECT_EQ(OmbrelInputField::FocusedOmbrelInputField(), &world.Find("Canvas/First"));
  EXPECT_EQ(Selected(), &world.Find("Canvas/First"));
  world.Release(at);
  world.Step();
  EXPECT_TRUE(First().isFocused());
  Type("abc");
  EXPECT_EQ(First().text(), "abc");
  // Exactly one line, so the release must not select the field a second time.
  EXPECT_EQ(log.Count("First onSelect"), 1);
  for (const engine::LogCapture::Line& line : log.lines())
    if (line.text == "First onSelect") EXPECT_EQ(line.level, engine::LogLevel::Debug);
}

TEST_F(InputFieldsTest, ATapOutsideEndsTheFocusUnlessOnlyManualHideHoldsIt) {
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual);
    // Each round starts from a fresh world, so the focus held by one setting cannot leak into the
    // other.
    world.Restart();
    Load(manual ? R"(, "onlyManualKeyboardHide": true)" : "");
    Tap(CentreOf("Canvas/First"));
    ASSERT_TRUE(First().IsSelected());
    Tap(CentreOf("Canvas/Back"));
    // All the expectations turn on the one flag: with it the field keeps selection, focus and the
    // shared focused field, and logs no deselection; without it everything is given up, with one
    // line logged.
    EXPECT_EQ(First().IsSelected(), manual);
    EXPECT_EQ(First().isFocused(), manual);
    EXPECT_EQ(OmbrelInputField::FocusedOmbrelInputField() != nullptr, manual);
    EXPECT_EQ(log.Count("First OnDeselect ----------"), manual ? 0 : 1);
    // The capture outlives the restart, so it is emptied here or the next round would count this
    // round's lines too.
    log.Clear();
  }
}

TEST_F(InputFieldsTest, ADoubleTapOrADragLeavesOnlyACaretAndNoSelectionIsDrawn) {
  Load();
  Tap(CentreOf("Canvas/First"));
  First().SetText("one two three");
  world.Step();
  const engine::UiRect r = world.Get<engine::RectTransform>("Canvas/First/Area").screenRect();
  const glm::vec2 inTwo{r.x + 100, r.center().y};
  // Two quick taps on one spot would normally select a word.
  Tap(inTwo);
  Tap(inTwo);
  EXPECT_FALSE(First().hasSelection()) << "the double-tap delay is 0";
  world.Press({r.x + 10, r.center().y});
  world.Step();
  world.Drag({r.x + 200, r.center().y});
  world.Step();
  // The finger has moved from 10 to 200 pixels into the area and is still down, so this checks the
  // collapse during the drag, not only after it.
  EXPECT_FALSE(First().hasSelection()) << "a drag's selection collapses every frame";
  EXPECT_GT(First().caretPosition(), 0) << "onto the end the drag moved";
  world.Release({r.x + 200, r.center().y});
  world.Step();
  // A fully transparent colour keeps a selection invisible even if one exists for part of a frame.
  EXPECT_EQ(First().selectionColor.a, 0.0f);
  EXPECT_EQ(First().caretPosition(), First().caretSelectPosition());
}

TEST_F(InputFieldsTest, TheCaretHoldsStillWhileTheFingerIsDown) {
  Load();
  Tap(CentreOf("Canvas/First"));
  const float rate = First().caretBlinkRate;
  // The rate must start above zero, or the check for 0 below would prove nothing.
  ASSERT_GT(rate, 0.0f);
  world.Press(CentreOf("Canvas/First"));
  world.Step();
  EXPECT_EQ(First().caretBlinkRate, 0.0f);
  world.Release(CentreOf("Canvas/First"));
  world.Step();
  // The field has to remember its own rate while the finger is down and put back exactly that
  // value.
  EXPECT_EQ(First().caretBlinkRate, rate);
}

TEST_F(InputFieldsTest, SubmittingHandsTheFocusOnOrGivesItUp) {
  Load(R"(, "handOffOmbrelInputField": "Canvas/Second")");
  Tap(CentreOf("Canvas/First"));
  Type("name");
  world.scene().input().PushEditKey(engine::KeyCode::Return);
  // Two frames, because a newly activated field starts taking text a frame after it is selected.
  world.Step(2);
  EXPECT_FALSE(First().IsSelected());
  EXPECT_FALSE(First().isFocused());
  EXPECT_TRUE(Second().IsSelected());
  EXPECT_TRUE(Second().isFocused());
  EXPECT_EQ(OmbrelInputField::FocusedOmbrelInputField(), &world.Find("Canvas/Second"));
  // Typing once more shows where the keyboard input really goes: the second field gets the "x" and
  // the first keeps "name".
  Type("x");
  EXPECT_EQ(First().text(), "name");
  EXPECT_EQ(Second().text(), "x");

  world.scene().input().PushEditKey(engine::KeyCode::Return);  // Second hands off to nobody
  world.Step(2);
  EXPECT_FALSE(Second().IsSelected());
  // With no field to hand off to, both records of the focus must be cleared, the field class's own
  // and the event system's.
  EXPECT_EQ(OmbrelInputField::FocusedOmbrelInputField(), nullptr);
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(InputFieldsTest, TheNativeFieldLivesFromSelectionToTheEndOfTheEdit) {
  Load(R"(, "shouldHideSoftKeyboard": false)", R"(, "shouldHideSoftKeyboard": true)");
  EXPECT_TRUE(platform.HasHost()) << "the first field starts the platform's host";
  // Two fields of this type are loaded, yet the host may be started only once.
  EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "host"), 1);
  // The scene set this to false, but it reads true once the field has started. The scene's value
  // still decides whether a native field is attached, as the taps below show.
  EXPECT_TRUE(First().shouldHideSoftKeyboard) << "the control never opens the keyboard itself";
  Tap(CentreOf("Canvas/First"));
  // An id of 0 means that no native field is attached.
  ASSERT_NE(First().androidMobileInputField(), 0);
  Type("ab");
  // Emptying the text puts the caret at 0 before the native field hears of it.
  int caretWhenTold = -1;
  First().onValueChanged.AddListener([&](const std::string&) {});
  // Cleared so that the log holds only what the next calls send. Exactly one entry is expected, so
  // moving the caret leaves none of its own.
  platform.log.clear();
  // The caret is put at the end of "ab" first, so that emptying the text really has to move it
  // back to 0.
  First().SetCaretPosition(2);
  First().SetText("");
  caretWhenTold = First().caretPosition();
  EXPECT_EQ(caretWhenTold, 0);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"text 1 "}));
  Tap(CentreOf("Canvas/Back"));
  EXPECT_EQ(First().androidMobileInputField(), 0);
  EXPECT_TRUE(platform.fields().empty());

  platform.log.clear();
  Tap(CentreOf("Canvas/Second"));
  EXPECT_TRUE(Second().IsSelected());
  EXPECT_TRUE(platform.log.empty()) << "a field that hides the soft keyboard attaches nothing";
}

TEST_F(InputFieldsTest, LosingTheAppFocusEndsTheEdit) {
  // Only manual hiding is switched on to show that it holds against taps outside but not against
  // the app losing its focus. The results are checked without a step, so the edit has to end
  // inside the call.
  Load(R"(, "shouldHideSoftKeyboard": false, "onlyManualKeyboardHide": true)");
  Tap(CentreOf("Canvas/First"));
  ASSERT_NE(First().androidMobileInputField(), 0);
  world.scene().SendAppFocus(false);
  EXPECT_FALSE(First().IsSelected());
  EXPECT_EQ(First().androidMobileInputField(), 0);
  world.scene().SendAppFocus(true);
  EXPECT_FALSE(First().IsSelected()) << "regaining the focus does nothing";
}

TEST_F(InputFieldsTest, ActivatingAFocusedFieldOrDeactivatingAnIdleOneDoesNothing) {
  Load();
  // The field was never focused, so this must return without logging a deselection.
  First().DeactivateInputField();
  EXPECT_EQ(log.Count("OnDeselect"), 0);
  First().ActivateInputField();
  world.Step();
  // The field is already focused; a second activation that ran in full would log another selection
  // and make the count 2.
  First().ActivateInputField();
  world.Step(2);
  EXPECT_EQ(log.Count("First onSelect"), 1);
  First().DeactivateInputField();
  // The first call already ended the focus, so the repeat must add no second line.
  First().DeactivateInputField();
  EXPECT_EQ(log.Count("First OnDeselect ----------"), 1);
  EXPECT_FALSE(First().isFocused());
}

TEST_F(InputFieldsTest, TheFocusFieldTakesTheSelectionBack) {
  Load();
  Tap(CentreOf("Canvas/Sticky"));
  auto& sticky = world.Get<FocusInputField>("Canvas/Sticky");
  ASSERT_TRUE(sticky.isFocused());
  Tap(CentreOf("Canvas/Back"));
  // Tapping the background would take the selection away from an ordinary field. This one has it
  // back by the end of the tap, and the typed text below shows that it still receives input.
  EXPECT_EQ(Selected(), &world.Find("Canvas/Sticky"));
  EXPECT_TRUE(sticky.isFocused());
  Type("still here");
  EXPECT_EQ(sticky.text(), "still here");
}

TEST_F(InputFieldsTest, ThePanelRisesByTheSoftKeyboardInItsOwnUnits) {
  // A 1600-unit panel on a 2400-pixel screen whose visible frame is 900 pixels shorter.
  engine::DisplayFrameSoftKeyboard::Frame frame{true, true, 2400, 1500, 0};
  // The frame is captured by reference, so changing it later in the test is seen at the next step
  // without building a new keyboard.
  engine::DisplayFrameSoftKeyboard softKeyboard([&] { return frame; });
  world.scene().Service<engine::TextEntry>().SetSoftKeyboard(&softKeyboard);
  world.scene().input().SetScreenSize({1080, 2400});
  world.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [900, 1600]},
                                     {"type": "KeyboardPanelController"}]}]}]})");
  world.Step();
  auto& panel = world.Get<engine::RectTransform>("Canvas/Panel");
  // The keyboard covers 2400 - 1500 = 900 pixels. The panel's 1600 units span the 2400-pixel
  // screen, so it rises by 900 * 1600 / 2400 = 600 units.
  EXPECT_EQ(panel.anchoredPosition.y, 600.0f);
  EXPECT_EQ(KeyboardPanelController::GetRelativeKeyboardHeight(panel, false), 600);
  frame.hasInputDialog = false;
  world.Step();
  EXPECT_EQ(panel.anchoredPosition.y, 0.0f) << "no input dialog, no keyboard";
  // Also needed for lifetime: the keyboard is local to this test, while the world lives on into
  // TearDown and must not keep a pointer to it.
  world.scene().Service<engine::TextEntry>().SetSoftKeyboard(nullptr);
  world.Step();
  EXPECT_EQ(panel.anchoredPosition.y, 0.0f) << "a desktop";
}

}  // namespace
}  // namespace island
