// Keys of the frame's input: their order and their names.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/InputState.h"
#include "engine/core/KeyCode.h"

namespace engine::test {
namespace {

TEST(KeyCodeTest, KeysComeInKeyCodeOrderWithTheirNames) {
  InputState input;
  for (int key : {int('b'), KeyCode::Return, int('a'), int('1'), int('b')}) input.PushKeyDown(key);
  EXPECT_EQ(input.keysDown(), (std::vector<int>{KeyCode::Return, '1', 'a', 'b'}));
  EXPECT_TRUE(input.GetKeyDown('a'));
  const std::pair<int, const char*> names[] = {{'a', "A"},
                                               {'z', "Z"},
                                               {'0', "Alpha0"},
                                               {KeyCode::Space, "Space"},
                                               {KeyCode::Backspace, "Backspace"},
                                               {KeyCode::Return, "Return"},
                                               {KeyCode::LeftArrow, "LeftArrow"},
                                               {';', "Key59"}};
  for (const auto& [code, name] : names) EXPECT_EQ(KeyCode::Name(code), name);
  input.EndFrame();
  EXPECT_TRUE(input.keysDown().empty());
}

}  // namespace
}  // namespace engine::test
