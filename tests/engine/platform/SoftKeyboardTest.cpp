// The platform's soft keyboard: how much of the screen it covers.
#include <gtest/gtest.h>

#include "engine/platform/SoftKeyboard.h"

namespace engine::test {
namespace {

TEST(SoftKeyboardTest, TheHeightComesFromTheVisibleDisplayFrame) {
  DisplayFrameSoftKeyboard::Frame frame{true, true, 2400, 1500, 120};
  DisplayFrameSoftKeyboard keyboard([&] { return frame; });
  EXPECT_EQ(keyboard.Height(false), 900);
  EXPECT_EQ(keyboard.Height(true), 1020);
  frame.hasInputDialog = false;
  EXPECT_EQ(keyboard.Height(true), 0);
  frame = {false, true, 2400, 1500, 0};
  EXPECT_EQ(keyboard.Height(false), 0);
  EXPECT_EQ(NoSoftKeyboard().Height(true), 0);
}

}  // namespace
}  // namespace engine::test
