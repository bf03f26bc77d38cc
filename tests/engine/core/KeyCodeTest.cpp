// Keys of the frame's input: their order and their names.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/InputState.h"
#include "engine/core/KeyCode.h"

namespace engine::test {
namespace {

// One frame's presses are kept in two views: keysDown() has one entry for a key however often it
// is pushed, sorted by code, while keyPresses() is a log in arrival order.
TEST(KeyCodeTest, KeysComeInKeyCodeOrderAndInTheOrderPressedWithTheirNames) {
  InputState input;
  for (int key : {int('b'), KeyCode::Return, int('a'), int('1'), int('b')}) input.PushKeyDown(key);
  // 'b' was pushed twice but is listed once, and '1' (49) comes before 'a' (97) and 'b' (98)
  // although it was pushed after them.
  EXPECT_EQ(input.keysDown(), (std::vector<int>{KeyCode::Return, '1', 'a', 'b'}));
  EXPECT_TRUE(input.GetKeyDown('a'));
  input.PushKeyDown(KeyCode::Backspace, true);  // a held key's repeat: typing, not a press
  EXPECT_FALSE(input.GetKeyDown(KeyCode::Backspace));
  EXPECT_FALSE(input.GetKey(KeyCode::Backspace));
  EXPECT_EQ(input.keyPresses(),
            (std::vector<int>{'b', KeyCode::Return, 'a', '1', 'b', KeyCode::Backspace}))
      << "what typing follows keeps the order and every press";
  // Letters are named in upper case though their codes are lower case. A code without a name of
  // its own falls back to "Key" and its decimal value, so ';' (59) gives "Key59".
  const std::pair<int, const char*> names[] = {{'a', "A"},
                                               {'z', "Z"},
                                               {'0', "Alpha0"},
                                               {KeyCode::Space, "Space"},
                                               {KeyCode::Backspace, "Backspace"},
                                               {KeyCode::Return, "Return"},
                                               {KeyCode::LeftArrow, "LeftArrow"},
                                               {';', "Key59"}};
  for (const auto& [code, name] : names) EXPECT_EQ(KeyCode::Name(code), name);
  // Ending the frame must empty both views, or old presses would be seen again in the next one.
  input.EndFrame();
  EXPECT_TRUE(input.keysDown().empty());
  EXPECT_TRUE(input.keyPresses().empty());
}

}  // namespace
}  // namespace engine::test
