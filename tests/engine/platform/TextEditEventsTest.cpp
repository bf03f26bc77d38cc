/*
 * Checks how a change of text, known only as before and after, becomes the key and text events a
 * keyboard would send. The common beginning is kept, what follows it is deleted with Backspace and
 * the new ending is typed. The events are appended to a list, which is rendered in a short
 * notation for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/KeyCode.h"
#include "engine/platform/TextEditEvents.h"

namespace engine {
namespace {

// The events in short: "+a" a key press, "-a" its release, "<" and ">" Backspace pressed and
// released, "'x'" text typed.
std::string Render(const std::vector<WindowEvent>& events) {
  std::string out;
  for (const WindowEvent& e : events) {
    if (!out.empty()) out += ' ';
    if (e.type == WindowEventType::TextInput) {
      out += "'" + e.text + "'";
    } else if (e.keycode == KeyCode::Backspace) {
      out += e.type == WindowEventType::KeyDown ? "<" : ">";
    } else {
      out += e.type == WindowEventType::KeyDown ? "+" : "-";
      // Other key codes are printed as the character with the same number.
      out += e.keycode == KeyCode::Return ? std::string("RET") : std::string(1, char(e.keycode));
    }
  }
  return out;
}

TEST(TextEditEventsTest, TurnsOneTextIntoTheNextAsAKeyboardWould) {
  struct Case {
    const char* what;
    const char* before;
    const char* after;
    const char* events;
  };
  // From 'teh' to 'the' only the 't' is shared: two Backspaces, then h and e. 'é' and 'è' share
  // their first UTF-8 byte, so the common beginning must end at a whole character, or half a
  // letter would be left behind.
  const Case cases[] = {
      {"nothing changed", "kiwi", "kiwi", ""},
      {"letters typed at the end", "ki", "kiwi", "+w 'w' -w +i 'i' -i"},
      {"a capital is its letter's key with the capital's text", "", "A", "+a 'A' -a"},
      {"digits and the space have keys", "", "7 up", "+7 '7' -7 +  ' ' -  +u 'u' -u +p 'p' -p"},
      {"one deleted at the end", "kiwi", "kiw", "< >"},
      {"everything deleted", "fig", "", "< > < > < >"},
      {"a word replaced by the keyboard's correction", "teh", "the", "< > < > +h 'h' -h +e 'e' -e"},
      {"an edit inside types the rest again", "lime", "lame",
       "< > < > < > +a 'a' -a +m 'm' -m +e 'e' -e"},
      {"a letter with no key of ours is only text", "caf", "café", "'é'"},
      {"an accented letter replaced by another deletes one character", "café", "cafè", "< > 'è'"},
      {"a character of four bytes deletes as one", "a\xF0\x9F\x8D\x8C", "a", "< >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WindowEvent> events;
    TextEditEvents::Append(c.before, c.after, events);
    EXPECT_EQ(Render(events), c.events);
  }
}

TEST(TextEditEventsTest, AKeyIsPressedAndReleased) {
  std::vector<WindowEvent> events;
  TextEditEvents::AppendKey(KeyCode::Return, events);
  EXPECT_EQ(Render(events), "+RET -RET");
  EXPECT_EQ(events[0].key, Key::Enter);
}

}  // namespace
}  // namespace engine
