// The island drawn on desktop GL 3.3 and on OpenGL ES 3.0 (what phones have) looks the same:
// the shaders and the GL calls are the common subset, so any difference is a driver's rounding.
#include <gtest/gtest.h>

#include <algorithm>

#include "OffscreenGame.h"
#include "engine/core/Scene.h"

namespace island::test {
namespace {

TEST(ContextsMatchTest, TheIslandLooksTheSameOnGlAndGles) {
  auto session = OffscreenGame::NewSession();
  OffscreenGame::Run(*session, 3.0);

  OffscreenGame::Reopen(false);
  if (!OffscreenGame::View()) GTEST_SKIP() << "no desktop GL: " << OffscreenGame::Unavailable();
  ASSERT_FALSE(OffscreenGame::Window()->IsGles());
  const engine::PixelBuffer desktop = OffscreenGame::Draw(*session);

  OffscreenGame::Reopen(true);
  if (!OffscreenGame::View()) GTEST_SKIP() << "no GLES: " << OffscreenGame::Unavailable();
  ASSERT_TRUE(OffscreenGame::Window()->IsGles());
  const engine::PixelBuffer es = OffscreenGame::Draw(*session);
  OffscreenGame::Keep(desktop, "contexts_gl33.png");
  OffscreenGame::Keep(es, "contexts_gles30.png");

  ASSERT_EQ(desktop.width, es.width);
  ASSERT_EQ(desktop.height, es.height);
  const glm::ivec2 size = OffscreenGame::kScreen;
  const int area = size.x * size.y;
  // Nearly every pixel within a few steps of its twin, and no area drawn differently.
  const int off = CountDifferent(desktop, es, 0, 0, size.x, size.y, 8);
  const int wrong = CountDifferent(desktop, es, 0, 0, size.x, size.y, 40);
  EXPECT_LT(off, area / 100) << off << " of " << area << " pixels differ by more than 8";
  EXPECT_LT(wrong, area / 1000) << wrong << " of " << area << " pixels differ by more than 40";
  // And the frame is not blank on either side (the same picture of nothing would pass above).
  engine::PixelBuffer black = desktop;
  std::fill(black.pixels.begin(), black.pixels.end(), uint8_t(0));
  EXPECT_GT(CountDifferent(desktop, black, 0, 0, size.x, size.y, 40), area / 2);
}

}  // namespace
}  // namespace island::test
