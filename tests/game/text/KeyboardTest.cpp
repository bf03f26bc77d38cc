// The on-screen keyboard, driven the way a player drives it: taps through the event system on
// the keys of the real typing scene, and hardware key presses in the frame's input.
#include <gtest/gtest.h>

#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/text/OmbrelInputField.h"
#include "game/ui/KeyboardController.h"
#include "game/ui/UIController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

using State = KeyboardController::KeyboardState;
using Action = KeyboardController::KeyboardEnterAction;

using engine::test::ReadFile;

// The rows, special keys, message line and preview are all looked up below this path, so the
// object names in the scene have to match it.
constexpr const char* kPanel = "Canvas/Keyboard/Panel";

class KeyboardTest : public ::testing::Test {
 protected:
  /// Loads the typing scene with the system language `language` and steps until the keys
  /// exist and the keyboard is up.
  void Open(const std::string& language = "en") {
    // The language has to be set before the load, because the keyboard chooses its rows from it
    // while the scene starts.
    world.scene().input().SetSystemLanguage(language);
    world.Load(ReadFile(testing::GameWorld::AssetDir() / "scenes" / "keyboard.json"));
    world.Run(0.5);
    // A failed ASSERT returns from Open only. The test body then goes on, with no listeners
    // attached.
    ASSERT_TRUE(keyboard().built());
    ASSERT_EQ(keyboard().keyboardState, State::Shown);
    // Attached once the keyboard is up, so the lists hold only what is reported after start-up.
    // Open does not empty them, so a test that opens the scene repeatedly must clear them itself.
    keyboard().OnTextChanged.AddListener([this](const std::string& t) { changed.push_back(t); });
    keyboard().OnEnter.AddListener([this](const std::string& t) { entered.push_back(t); });
  }
  KeyboardController& keyboard() { return world.Get<KeyboardController>("Canvas/Keyboard"); }
  // Finds a key by its object name, which stays lower case whatever Shift does to the label. All
  // four rows are searched because a letter's row depends on the language: 'a' is in Row2 for
  // English but Row1 for French. It returns a reference, so a missing key throws instead of giving
  // null.
  engine::GameObject& Key(char letter) {
    for (int row = 0; row < 4; ++row) {
      const std::string path =
          std::string(kPanel) + "/Row" + std::to_string(row) + "/Key_" + letter;
      if (engine::GameObject* key = world.scene().Find(path)) return *key;
    }
    throw std::out_of_range(std::string("no key ") + letter);
  }
  engine::GameObject& Special(const char* name) {
    return world.Find(std::string(kPanel) + "/Specials/" + name);
  }
  /// A tap where a finger would reach `target` (it must not be covered).
  void Tap(engine::GameObject& target) { ASSERT_TRUE(world.Tap(target)) << target.name(); }
  // Letters are given in lower case to match the key names. What gets typed follows the labels, so
  // "hi" gives "HI" until Shift is tapped.
  void TypeOnScreen(const std::string& letters) {
    for (char c : letters) Tap(c == ' ' ? Special("Space") : Key(c));
  }
  // All keys are pushed before the single step, so they arrive in the same frame. The tests of
  // order and of repeated keys depend on that.
  void HardwareKeys(std::initializer_list<int> keys) {
    for (int k : keys) world.scene().input().PushKeyDown(k);
    world.Step();
  }
  // Joins the labels of a row's children in child order into one string, so the vector has one
  // element and callers read index 0. Every child of the row must have a label below it.
  std::vector<std::string> RowLabels(int row) {
    std::vector<std::string> out;
    std::string letters;
    for (auto* child :
         world.Find(std::string(kPanel) + "/Row" + std::to_string(row)).transform().children())
      letters += child->gameObject().GetComponentInChildren<engine::Label>()->text();
    out.push_back(letters);
    return out;
  }

  // Declared before the world, so it is constructed first and destroyed after it, and covers the
  // world's whole life.
  engine::LogCapture quiet;  // the field's focus lines
  testing::GameWorld world;
  // Each entry is the keyboard's whole text at the time of the event, not the single key that
  // caused it.
  std::vector<std::string> changed, entered;
};

// German is expected to have the same rows as English. Each layout adds up to 36 keys: 10 + 10 + 9
// + 7 for English, 10 + 10 + 10 + 6 for French.
TEST_F(KeyboardTest, TheRowsFollowTheSystemLanguage) {
  struct Case {
    const char* language;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"en", {"0123456789", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"}},
      {"de", {"0123456789", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"}},
      {"fr", {"0123456789", "AZERTYUIOP", "QSDFGHJKLM", "WXCVBN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    world.Restart();
    Open(c.language);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(RowLabels(row)[0], c.rows[size_t(row)]);
    EXPECT_EQ(keyboard().keyboardButtonsText.size(), 36u);
  }
}

TEST_F(KeyboardTest, TappedKeysTypeWhatTheirLabelsShow) {
  Open();
  TypeOnScreen("hi yo");
  EXPECT_EQ(keyboard().currentText, "HI YO");
  // One report per tap, the space included, so five taps give five growing texts.
  EXPECT_EQ(changed, (std::vector<std::string>{"H", "HI", "HI ", "HI Y", "HI YO"}));
  EXPECT_EQ(world.Get<OmbrelInputField>("Canvas/Answer").text(), "HI YO")
      << "the demo writes the keyboard's text into its field";
}

TEST_F(KeyboardTest, ShiftTwiceRestoresTheLabelsAndTypedTextKeepsItsCase) {
  Open();
  Tap(Key('a'));
  Tap(Special("Shift"));
  // The labels start as capitals, so the first Shift turns them to lower case and the second
  // brings the capitals back.
  EXPECT_EQ(Key('b').GetComponentInChildren<engine::Label>()->text(), "b");
  Tap(Key('b'));
  Tap(Special("Shift"));
  Tap(Key('c'));
  EXPECT_EQ(keyboard().currentText, "AbC");
  for (const auto& label : keyboard().keyboardButtonsText) {
    const std::string& t = label->text();
    // Digit labels pass the same check, because toupper leaves them unchanged. The cast is needed
    // since toupper is undefined for negative char values. An empty label would fail, as the
    // expected string is always one character long.
    EXPECT_EQ(t, std::string(1, char(std::toupper(static_cast<unsigned char>(t[0])))));
  }
}

TEST_F(KeyboardTest, EraseOnAnEmptyTextStillReportsIt) {
  Open();
  Tap(Special("Erase"));
  EXPECT_EQ(keyboard().currentText, "");
  // The text stays empty, yet a listener still gets one call with the empty string.
  EXPECT_EQ(changed, (std::vector<std::string>{""}));
  TypeOnScreen("ab");
  Tap(Special("Erase"));
  EXPECT_EQ(changed.back(), "A");
}

TEST_F(KeyboardTest, EnterHandsTheTextOverAndClearsItOnlyWithClear) {
  struct Case {
    Action action;
    const char* after;
  };
  for (const Case& c : {Case{Action::Clear, ""}, Case{Action::None, "OK"}}) {
    world.Restart();
    // The lists belong to the fixture and survive the restart, so the first case's entries would
    // otherwise count in the second.
    changed.clear();
    entered.clear();
    Open();
    // Set after Open, because the load creates the keyboard that this action belongs to.
    keyboard().keyboardEnterAction = c.action;
    TypeOnScreen("ok");
    // Drops the "O" and "OK" reported while typing, so the check below sees only what Enter
    // causes.
    changed.clear();
    Tap(Special("Enter"));
    EXPECT_EQ(entered, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(keyboard().currentText, c.after);
    EXPECT_TRUE(changed.empty()) << "clearing is not a change of the typed text";
  }
}

TEST_F(KeyboardTest, HardwareKeysClickTheMatchingKeysInTheOrderTheyWerePressed) {
  Open();
  HardwareKeys({'b', 'a'});
  EXPECT_EQ(keyboard().currentText, "BA") << "a frame's keys go in the order they came";
  // Starting from "BA", the text goes through "BAO", "BAOO" and "BAO" to "BAOB". Merging the two
  // presses of 'o' would end in "BAB" instead.
  HardwareKeys({'o', 'o', engine::KeyCode::Backspace, 'b'});
  EXPECT_EQ(keyboard().currentText, "BAOB") << "a key pressed twice in a frame counts twice";
  HardwareKeys({engine::KeyCode::Backspace, engine::KeyCode::Backspace});
  EXPECT_EQ(keyboard().currentText, "BA");
  HardwareKeys({'1', engine::KeyCode::Tab});
  EXPECT_EQ(keyboard().currentText, "BA") << "digit and other keys type nothing";
  Tap(Special("Shift"));
  HardwareKeys({'c', engine::KeyCode::Space});
  EXPECT_EQ(keyboard().currentText, "BAc ") << "the letter in the labels' case, then Space";
  // Backspace removes the space, Return sends "BAc" and clears the text, and only then does 'd'
  // type into the empty text. Handling Return last would send "BAcd".
  HardwareKeys({engine::KeyCode::Backspace, engine::KeyCode::Return, 'd'});
  EXPECT_EQ(entered, (std::vector<std::string>{"BAc"})) << "Enter sends what came before it";
  EXPECT_EQ(keyboard().currentText, "d");
  HardwareKeys({engine::KeyCode::KeypadEnter});
  EXPECT_EQ(entered, (std::vector<std::string>{"BAc", "d"})) << "the keypad's Enter sends too";
}

TEST_F(KeyboardTest, AHardwareKeyClicksEveryKeyWithThatLabel) {
  Open();
  // A second key labelled A, as a layout with a duplicate key would have.
  engine::Label* extra = keyboard().keyboardButtonsText.back().get();
  // Only the label changes, while the object keeps its name. The hardware press is matched against
  // labels, so it clicks both the real A key and this one.
  extra->SetText("A");
  HardwareKeys({'a'});
  EXPECT_EQ(keyboard().currentText, "AA");
}

// On a clock starting at the first message, the second appears at 1.0, is still there at 2.9 and
// is gone at 3.1. A timer restarted by the second message would have kept it until 4.0.
TEST_F(KeyboardTest, AMessageIsClearedThreeSecondsAfterItWasShownNotAfterTheLastOne) {
  Open();
  engine::Label& infos = world.Get<engine::Label>(std::string(kPanel) + "/Infos");
  UIController::Instance()->ShowKeyboardInfosText("first");
  world.Run(1.0);
  UIController::Instance()->ShowKeyboardInfosText("second");
  world.Run(1.9);
  EXPECT_EQ(infos.text(), "second");
  world.Run(0.2);
  EXPECT_EQ(infos.text(), "") << "the first message's hide also clears the second";
}

TEST_F(KeyboardTest, ThePreviewShowsThePressedKeyAboveItForAMoment) {
  Open();
  engine::GameObject& preview = world.Find(std::string(kPanel) + "/FloatingLetter");
  EXPECT_FALSE(preview.activeSelf());
  Tap(Key('g'));
  ASSERT_TRUE(preview.activeSelf());
  EXPECT_EQ(preview.GetComponentInChildren<engine::Label>()->text(), "G");
  const auto* key = Key('g').GetComponent<engine::RectTransform>();
  const auto* shown = preview.GetComponent<engine::RectTransform>();
  EXPECT_NEAR(shown->position().x, key->position().x, 0.5f);
  // The preview's position lies one and a half key heights above the key's. Positive y is up here.
  EXPECT_NEAR(shown->position().y - key->position().y, 1.5f * key->screenRect().height, 0.5f);
  world.Run(0.2);
  EXPECT_FALSE(preview.activeSelf());
}

// While the keyboard slides, an opposite request leaves the state alone and only sets
// shouldActionKeyboard. The end of the slide consumes that flag and starts the way back.
TEST_F(KeyboardTest, ShowingAndHidingSlideAndAReversalWaitsForTheSlideToEnd) {
  Open();
  auto& rt = world.Get<engine::RectTransform>("Canvas/Keyboard");
  const float shownY = rt.anchoredPosition.y;
  keyboard().ShowKeyboard(false);
  EXPECT_EQ(keyboard().keyboardState, State::Hiding);
  keyboard().ShowKeyboard(true);  // during the slide down: come back up afterwards
  EXPECT_TRUE(keyboard().shouldActionKeyboard);
  world.Run(0.1);
  EXPECT_LT(rt.anchoredPosition.y, shownY);
  // By 0.3 seconds in all, the slide down has ended and the slide up has begun, with no Hidden
  // state left to observe between them.
  world.Run(0.2);
  EXPECT_EQ(keyboard().keyboardState, State::Showing) << "hidden, then up again at once";
  EXPECT_FALSE(keyboard().shouldActionKeyboard);
  world.Run(0.3);
  EXPECT_EQ(keyboard().keyboardState, State::Shown);
  EXPECT_NEAR(rt.anchoredPosition.y, shownY, 1e-3);

  // The request table, from each state.
  struct Case {
    State from;
    bool show;
    State to;
    bool reversal;
  };
  const Case cases[] = {
      {State::Hidden, true, State::Showing, false},  {State::Hidden, false, State::Hidden, false},
      {State::Showing, true, State::Showing, false}, {State::Showing, false, State::Showing, true},
      {State::Shown, true, State::Shown, false},     {State::Shown, false, State::Hiding, false},
      {State::Hiding, true, State::Hiding, true},    {State::Hiding, false, State::Hiding, false},
  };
  for (const Case& c : cases) {
    // The state is written directly and no frame runs inside the loop, so each row tests the
    // request alone, without a slide moving on.
    keyboard().keyboardState = c.from;
    // Starts from the opposite of the expected flag, so a sliding state has to write it either
    // way. Showing with a show request starts at true and must end at false: repeating the current
    // direction cancels a pending reversal.
    keyboard().shouldActionKeyboard = !c.reversal;  // so that "no change" would show
    keyboard().ShowKeyboard(c.show);
    EXPECT_EQ(keyboard().keyboardState, c.to) << int(c.from) << " " << c.show;
    if (c.from == State::Showing || c.from == State::Hiding)
      EXPECT_EQ(keyboard().shouldActionKeyboard, c.reversal) << int(c.from) << " " << c.show;
  }
}

TEST_F(KeyboardTest, TwoShowRequestsFromHiddenLeaveItShowingWithNoReversal) {
  Open();
  keyboard().ShowKeyboard(false);
  // Long enough for the slide down to finish, so the requests below start from Hidden and not from
  // Hiding.
  world.Run(0.4);
  ASSERT_EQ(keyboard().keyboardState, State::Hidden);
  EXPECT_FALSE(world.Find(kPanel).activeSelf()) << "a hidden keyboard draws nothing";
  HardwareKeys({'a'});
  EXPECT_EQ(keyboard().currentText, "") << "its keys are off while it is hidden";
  keyboard().ShowKeyboard(true);
  // The first request has already moved the state to Showing, so this one asks for the direction
  // under way and must not be taken as a reversal.
  keyboard().ShowKeyboard(true);
  EXPECT_EQ(keyboard().keyboardState, State::Showing);
  EXPECT_FALSE(keyboard().shouldActionKeyboard);
}

TEST_F(KeyboardTest, TheScreensControllerReplacesListenersAndHidesTheKeyboardForGameOver) {
  Open();
  UIController& ui = *UIController::Instance();
  std::vector<std::string> first, second;
  ui.UpdateKeyboardEvents([&](const std::string& t) { first.push_back("change " + t); },
                          [&](const std::string& t) { first.push_back("enter " + t); });
  // Replaces the pair registered just above. If listeners were added up instead, the first list
  // would also receive the tap and the Enter.
  ui.UpdateKeyboardEvents([&](const std::string& t) { second.push_back("change " + t); },
                          [&](const std::string& t) { second.push_back("enter " + t); },
                          Action::None);
  TypeOnScreen("x");
  Tap(Special("Enter"));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<std::string>{"change X", "enter X"}));
  EXPECT_EQ(keyboard().currentText, "X") << "the second call's enter action";

  // The second argument becomes the current text, replacing the "X" that Enter left in place.
  ui.ShowKeyboard(true, "start");
  EXPECT_EQ(keyboard().currentText, "start");
  // Game over both starts the slide down and empties the text, so "start" is gone before the
  // keyboard is hidden.
  ui.ShowGameOverUI(true);
  EXPECT_EQ(keyboard().keyboardState, State::Hiding);
  EXPECT_EQ(keyboard().currentText, "");
}

// A keyboard built in code-sized rows, to check the common key width.
std::string SizedKeyboard(bool includeDigits, int rows, float digitRowWidth) {
  std::string rowsJson, paths;
  for (int r = 0; r < rows; ++r) {
    // Only the first row takes the given width. The others stay at 1000, so a case can make the
    // digit row the tightest.
    const float w = r == 0 ? digitRowWidth : 1000.0f;
    rowsJson += std::string(r ? "," : "") + R"({"name": "Row)" + std::to_string(r) +
                R"(", "components": [{"type": "RectTransform", "sizeDelta": [)" +
                std::to_string(w) +
                R"(, 100]}, {"type": "HorizontalLayoutGroup", "paddingLeft": 10, "spacing": 12}]})";
    // The paths are listed in row order, which is how the controller pairs its rows with the
    // layout's lines.
    paths += std::string(r ? "," : "") + "\"Canvas/Keyboard/Row" + std::to_string(r) + "\"";
  }
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Keyboard", "components": [{"type": "RectTransform"}, {"type": "KeyboardController",
      "keyboardButton": "KeyboardKey", "includeDigits": )" +
         std::string(includeDigits ? "true" : "false") + R"(, "keyboardRows": [)" + paths +
         R"(]}], "children": [)" + rowsJson + "]}]}]}";
}

// A ten-key row of 1000 loses the padding of 10 at both ends and nine gaps of 12, leaving 872, or
// 87.2 for each key. A digit row of 500 leaves 372, or 37.2, and then every row uses that. With
// digits off, the same narrow row no longer counts and the width is 87.2 again.
TEST_F(KeyboardTest, EveryKeyGetsTheWidthOfTheTightestRow) {
  struct Case {
    const char* name;
    bool includeDigits;
    int rows;
    float digitRowWidth;
    // Not compared in the surplus row case, since no key exists there to measure.
    float width;  // of every key built
    size_t keys;  // 0: none built
    bool digitRowActive;
  };
  const Case cases[] = {
      {"ten-key rows decide", true, 4, 1000, 87.2f, 36, true},
      {"a narrow digit row decides", true, 4, 500, 37.2f, 36, true},
      {"without digits the first row is off and ignored", false, 4, 500, 87.2f, 26, false},
      {"a surplus row builds nothing", true, 5, 1000, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.Restart();
    world.Load(SizedKeyboard(c.includeDigits, c.rows, c.digitRowWidth));
    world.Step(2);
    auto& k = world.Get<KeyboardController>("Canvas/Keyboard");
    EXPECT_EQ(k.keyboardButtonsText.size(), c.keys);
    EXPECT_EQ(world.Find("Canvas/Keyboard/Row0").activeSelf(), c.digitRowActive);
    for (const auto& label : k.keyboardButtonsText) {
      // The label sits directly below its key, so the key's rect is the one of the label's parent.
      const auto* key =
          label->transform().parent()->gameObject().GetComponent<engine::RectTransform>();
      EXPECT_NEAR(key->rect().width, c.width, 1e-3);
    }
  }
}

}  // namespace
}  // namespace island
