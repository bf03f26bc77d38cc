#include <cmath>

#include "UiFixture.h"

namespace engine::test {
namespace {

struct CornerCase {
  const char* name;
  glm::ivec2 screen;
  float match;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  glm::vec2 bottomLeft, topRight;  // expected, screen pixels
};

class RectCorners : public UiFixture, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(RectCorners, LandWhereAnchorsPivotAndScaleSay) {
  const CornerCase& c = GetParam();
  SetScreen(c.screen.x, c.screen.y);
  Canvas* canvas = MakeCanvas();
  canvas->matchWidthOrHeight = c.match;
  GameObject* go = MakeRect("r", &canvas->gameObject(), c.position, c.size);
  RectTransform* rt = go->GetComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;

  std::array<glm::vec2, 4> corners;
  rt->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 0.01f);
  EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 0.01f);
  EXPECT_NEAR(corners[2].x, c.topRight.x, 0.01f);
  EXPECT_NEAR(corners[2].y, c.topRight.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectCorners,
                         ::testing::Values(CornerCase{"CentredAtReference",
                                                      {1080, 1920},
                                                      0,
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {10, 20},
                                                      {200, 100},
                                                      {450, 930},
                                                      {650, 1030}},
                                           CornerCase{"CentredHalfScreen",
                                                      {540, 960},
                                                      0,
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {10, 20},
                                                      {200, 100},
                                                      {225, 465},
                                                      {325, 515}},
                                           CornerCase{"StretchedTallPhone",
                                                      {1080, 2400},
                                                      0,
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {1080, 2400}},
                                           CornerCase{"StretchedInset",
                                                      {1080, 1920},
                                                      0,
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {-40, -40},
                                                      {20, 20},
                                                      {1060, 1900}},
                                           CornerCase{"PinnedTopRight",
                                                      {1080, 1920},
                                                      0,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {100, 50},
                                                      {970, 1860},
                                                      {1070, 1910}},
                                           CornerCase{"BottomStripLargeScreen",
                                                      {1440, 2560},
                                                      0,
                                                      {0, 0},
                                                      {1, 0},
                                                      {.5f, 0},
                                                      {0, 0},
                                                      {0, 200},
                                                      {0, 0},
                                                      {1440, 266.667f}},
                                           CornerCase{"MatchHeight",
                                                      {1080, 2400},
                                                      1,
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {415, 1137.5f},
                                                      {665, 1262.5f}},
                                           CornerCase{"Landscape",
                                                      {1920, 1080},
                                                      0,
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 10},
                                                      {100, 100},
                                                      {17.778f, 17.778f},
                                                      {195.556f, 195.556f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
  const glm::vec2 ref(1080, 1920);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 1920}, ref, 0), 1.0f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor({540, 960}, ref, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 2400}, ref, 0), 1.0f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 2400}, ref, 1), 1.25f);
  EXPECT_NEAR(Canvas::ScaleFor({1080, 2400}, ref, 0.5f), std::sqrt(1.25f), 1e-5f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor({0, 0}, ref, 0), 1.0f);  // no screen yet
}

TEST_F(UiFixture, CornersRunCounterClockwiseFromBottomLeft) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt =
      MakeRect("r", &canvas->gameObject(), {0, 0}, {100, 50})->GetComponent<RectTransform>();
  std::array<glm::vec2, 4> c;
  rt->GetWorldCorners(c);
  EXPECT_EQ(c[0], glm::vec2(490, 935));
  EXPECT_EQ(c[1], glm::vec2(590, 935));
  EXPECT_EQ(c[2], glm::vec2(590, 985));
  EXPECT_EQ(c[3], glm::vec2(490, 985));
}

TEST_F(UiFixture, ChildrenAreLaidOutInTheirParentsRectAndScale) {
  SetScreen(540, 960);  // scale 0.5
  Canvas* canvas = MakeCanvas();
  GameObject* panel = MakeRect("panel", &canvas->gameObject(), {0, 0}, {400, 200});
  panel->transform().SetLocalScale({2, 2, 1});  // panel: 400x200 units at 1 px/unit -> 400x200 px
  GameObject* child = MakeRect("child", panel, {50, 0}, {100, 100});
  RectTransform* rt = child->GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};  // from the panel's bottom-left
  rt->pivot = {0, 0};

  // Panel: centred at (270, 480), 400x200 px -> bottom-left (70, 380). Child offsets and size
  // are in the panel's units, which span one pixel each now.
  const UiRect r = rt->screenRect();
  EXPECT_FLOAT_EQ(r.x, 120);
  EXPECT_FLOAT_EQ(r.y, 380);
  EXPECT_FLOAT_EQ(r.width, 100);
  EXPECT_FLOAT_EQ(r.height, 100);
}

TEST_F(UiFixture, LocalRectIsRelativeToThePivot) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt =
      MakeRect("r", &canvas->gameObject(), {0, 0}, {200, 100})->GetComponent<RectTransform>();
  rt->pivot = {0.25f, 1};
  EXPECT_EQ(rt->rect(), (UiRect{-50, -100, 200, 100}));
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 0};
  rt->sizeDelta = {-80, 100};  // stretched across the 1080-unit canvas, 40 in from each side
  EXPECT_FLOAT_EQ(rt->rect().width, 1000);
}

TEST_F(UiFixture, SetPositionAndSetWidthKeepAnchors) {
  SetScreen(540, 960);
  Canvas* canvas = MakeCanvas();
  RectTransform* rt =
      MakeRect("r", &canvas->gameObject(), {0, 0}, {100, 100})->GetComponent<RectTransform>();
  rt->anchorMin = {0, 0.5f};
  rt->anchorMax = {1, 0.5f};
  rt->SetWidth(300);
  EXPECT_FLOAT_EQ(rt->rect().width, 300);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 300 - 1080);
  rt->SetPosition({100, 200});
  EXPECT_NEAR(rt->position().x, 100, 1e-3f);
  EXPECT_NEAR(rt->position().y, 200, 1e-3f);
  EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0.5f));
}

TEST_F(UiFixture, FullScreenRectFollowsScreenSizeChanges) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt =
      MakeStretched("receiver", &canvas->gameObject())->GetComponent<RectTransform>();
  for (glm::ivec2 screen :
       {glm::ivec2(1080, 1920), glm::ivec2(720, 1600), glm::ivec2(2048, 1536)}) {
    SetScreen(screen.x, screen.y);
    EXPECT_EQ(rt->screenRect(), (UiRect{0, 0, float(screen.x), float(screen.y)}));
  }
}

}  // namespace
}  // namespace engine::test
