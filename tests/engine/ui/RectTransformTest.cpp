/*
 * Checks how anchors, pivot, offsets and canvas scale combine into a rect on the screen. A canvas
 * turns the screen size into a scale factor, a rect resolves its anchors against its parent's rect
 * in canvas units, and the scale then gives pixels. The tests set the fields directly and read
 * back corners, screenRect or the local rect, with the origin at the bottom-left. Some change the
 * screen after the rects are built and expect the next read to follow, with no frame stepped in
 * between.
 */
#include <cmath>

#include "UiFixture.h"

namespace engine::test {
namespace {

// One rect placed directly under a canvas. Position and size are in canvas units while the
// expected corners are in pixels, so the two differ by the scale factor.
struct CornerCase {
  const char* name;
  glm::ivec2 screen;
  // 0 takes the scale from the screen's width, 1 from its height.
  float match;
  // size goes into sizeDelta, which is added to the span between the anchors. With equal anchors
  // it is the size itself; with anchors 0 and 1, -40 on a 1080-unit canvas gives a width of 1040.
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  glm::vec2 bottomLeft, topRight;  // expected, screen pixels
};

// UiFixture is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class RectCorners : public UiFixture, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(RectCorners, LandWhereAnchorsPivotAndScaleSay) {
  const CornerCase& c = GetParam();
  SetScreen(c.screen.x, c.screen.y);
  Canvas* canvas = MakeCanvas();
  canvas->matchWidthOrHeight = c.match;
  GameObject* go = MakeRect("r", &canvas->gameObject(), c.position, c.size);
  RectTransform* rt = go->GetComponent<RectTransform>();
  // MakeRect starts with centred anchors. Assigning new ones leaves anchoredPosition and sizeDelta
  // as they are, so both are now measured against the new anchors.
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;

  std::array<glm::vec2, 4> corners;
  rt->GetWorldCorners(corners);
  // Two opposite corners fix the whole rect, as nothing here is rotated. The tolerance covers
  // expected values rounded to three decimals, such as 266.667.
  EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 0.01f);
  EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 0.01f);
  EXPECT_NEAR(corners[2].x, c.topRight.x, 0.01f);
  EXPECT_NEAR(corners[2].y, c.topRight.y, 0.01f);
}

// MatchHeight traced: the scale is 2400 / 1920 = 1.25 and the screen's centre is (540, 1200). The
// 200 x 100 rect becomes 250 x 125 pixels, so it runs from (540 - 125, 1200 - 62.5) to (540 + 125,
// 1200 + 62.5). Landscape keeps match 0, so its scale is 1920 / 1080 = 1.778 and the corner offset
// of 10 units lands at 17.778. In PinnedTopRight the pivot is the rect's own top-right corner, so
// the offset of -10 is the gap to the screen's edges.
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

// ScaleFor is static and gets all it needs as arguments, so this test builds no scene.
TEST(CanvasScale, FollowsTheScreenAsTheMatchModeSays) {
  using Mode = Canvas::ScreenMatchMode;
  const glm::vec2 ref(1080, 1920);
  // The halfway blend is the geometric mean of the two ratios: for 1080 x 2400 they are 1 and
  // 1.25, giving sqrt(1.25) = 1.118. A plain average would be 1.125, which the tolerance below
  // rejects. A 0 x 0 screen gives 1, so the scale never becomes zero before a size is known.
  const struct {
    glm::vec2 screen;
    Mode mode;
    float match;
    float scale;
  } cases[] = {
      {{1080, 1920}, Mode::MatchWidthOrHeight, 0, 1.0f},
      {{540, 960}, Mode::MatchWidthOrHeight, 0.5f, 0.5f},
      {{1080, 2400}, Mode::MatchWidthOrHeight, 0, 1.0f},
      {{1080, 2400}, Mode::MatchWidthOrHeight, 1, 1.25f},
      {{1080, 2400}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
      {{0, 0}, Mode::MatchWidthOrHeight, 0, 1.0f},  // no screen yet
      // Expand: the smaller of the two ratios, so the reference always fits.
      {{1080, 1920}, Mode::Expand, 0, 1.0f},
      {{720, 1280}, Mode::Expand, 0, 2.0f / 3.0f},
      {{1080, 2400}, Mode::Expand, 0, 1.0f},
      {{1536, 2048}, Mode::Expand, 0, 2048.0f / 1920.0f},
      {{1920, 1080}, Mode::Expand, 0, 1080.0f / 1920.0f},
      {{2400, 1080}, Mode::Expand, 0.7f, 1080.0f / 1920.0f},  // the blend plays no part
      {{0, 0}, Mode::Expand, 0, 1.0f},
      // Shrink: the larger one.
      {{1920, 1080}, Mode::Shrink, 0, 1920.0f / 1080.0f},
      {{1080, 2400}, Mode::Shrink, 0, 1.25f},
  };
  for (const auto& c : cases) {
    // Names the screen and mode in a failure message, since the rows share one assertion.
    SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) +
                 " mode " + std::to_string(int(c.mode)));
    EXPECT_NEAR(Canvas::ScaleFor(c.screen, ref, c.mode, c.match), c.scale, 1e-5f);
  }
}

// With Expand, on every shape a panel laid out inside the reference rect stays on the screen,
// and rects pinned to the top and bottom edges keep to them.
TEST_F(UiFixture, AnExpandingCanvasKeepsTheReferenceRectOnEveryScreen) {
  // The reference itself, a smaller screen of the same shape, a taller one, a squarer one and two
  // landscape ones, so that width limits the scale on some and height on others.
  const glm::ivec2 screens[] = {{1080, 1920}, {720, 1280},  {1080, 2400},
                                {1536, 2048}, {1920, 1080}, {2400, 1080}};
  // One canvas serves the whole loop; its scale and size must follow each SetScreen.
  Canvas* canvas = MakeCanvas();
  canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
  // A panel as tall as the reference allows, 120 units above the bottom edge, and a counter
  // 50 units below the top.
  RectTransform* panel = MakeRect("panel", &canvas->gameObject(), {0, 120}, {1000, 1500})
                             ->GetComponent<RectTransform>();
  // With anchor and pivot both at the bottom centre, the y offset of 120 is the gap under the
  // panel whatever the canvas height. The panel then spans 120..1620 units.
  panel->anchorMin = panel->anchorMax = {0.5f, 0};
  panel->pivot = {0.5f, 0};
  RectTransform* gold =
      MakeRect("gold", &canvas->gameObject(), {0, -50}, {380, 120})->GetComponent<RectTransform>();
  // Hangs from the top edge: on the shortest canvas, 1920 units, it spans 1750..1870, which leaves
  // 130 units above the panel.
  gold->anchorMin = gold->anchorMax = {0.5f, 1};
  gold->pivot = {0.5f, 1};
  for (const glm::ivec2 screen : screens) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    SetScreen(screen.x, screen.y);
    const float scale = canvas->scaleFactor();
    // The canvas size is in units, the screen divided by the scale: 1920 x 1080 at 0.5625 gives
    // about 3413 x 1920.
    const glm::vec2 size = canvas->size();
    EXPECT_GE(size.x, 1080.0f - 0.01f);
    EXPECT_GE(size.y, 1920.0f - 0.01f);
    // At least one axis matches the reference. If both were larger, the scale would be smaller
    // than it has to be.
    EXPECT_TRUE(std::abs(size.x - 1080.0f) < 0.01f || std::abs(size.y - 1920.0f) < 0.01f);
    const UiRect p = panel->screenRect();
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x + p.width, float(screen.x) + 0.01f);
    // Offsets in units shrink with the scale: on 1920 x 1080 the gap is 120 * 0.5625 = 67.5
    // pixels.
    EXPECT_NEAR(p.y, 120.0f * scale, 0.01f);
    EXPECT_LE(p.y + p.height, float(screen.y));
    const UiRect g = gold->screenRect();
    EXPECT_NEAR(g.y + g.height, float(screen.y) - 50.0f * scale, 0.01f);
    EXPECT_NEAR(g.x + g.width * 0.5f, float(screen.x) * 0.5f, 0.01f);
    EXPECT_GT(g.y, p.y + p.height) << "the counter clears the panel";
  }
}

// Fixes the corner order that RectCorners relies on when it takes 0 and 2 as bottom-left and
// top-right. The centre is (540, 960), so the corners lie 50 and 25 pixels away from it.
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
  // Local scale multiplies the canvas scale, 0.5 * 2 = 1, and grows the panel about its centred
  // pivot. Without it the panel's bottom-left would be (170, 430) and the child would sit at (195,
  // 430), 50 pixels wide.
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

// The local rect has its origin at the pivot: a quarter of 200 lies to the left, so x is -50, and
// the full height of 100 lies below, so y is -100.
TEST_F(UiFixture, LocalRectIsRelativeToThePivot) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt =
      MakeRect("r", &canvas->gameObject(), {0, 0}, {200, 100})->GetComponent<RectTransform>();
  rt->pivot = {0.25f, 1};
  EXPECT_EQ(rt->rect(), (UiRect{-50, -100, 200, 100}));
  // The anchors now span the parent's width, so sizeDelta.x changes from a width into a
  // difference: 1080 - 80 = 1000.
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
  // The anchors have to be set first, because SetWidth works out sizeDelta from their span. The
  // screen is 540 pixels wide but the canvas is still 1080 units, so the result is 300 - 1080 =
  // -780. Called before the anchors were spread, it would store 300, and the rect would end up
  // 1380 wide.
  rt->SetWidth(300);
  EXPECT_FLOAT_EQ(rt->rect().width, 300);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 300 - 1080);
  // The position is read back with a small tolerance, as it is converted to an anchored offset and
  // back.
  rt->SetPosition({100, 200});
  EXPECT_NEAR(rt->position().x, 100, 1e-3f);
  EXPECT_NEAR(rt->position().y, 200, 1e-3f);
  EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0.5f));
}

// A stretched rect holds no size of its own, so the same object must fill a portrait, a taller and
// a landscape screen in turn, right after each SetScreen.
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
