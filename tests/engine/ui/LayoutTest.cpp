/*
 * Checks, in screen pixels, where a horizontal layout group puts its children and where a scroll
 * view puts its content. The tests build rects under a canvas at scale 1, change their public
 * fields and read screenRect back, with y growing upwards. The row tests call Layout() between a
 * change and the reads that depend on it.
 */
#include "UiFixture.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRegistry.h"

namespace engine::test {
namespace {

// A row 1000 x 200 units at the canvas centre (screen x 40..1040, y 860..1060, scale 1).
class RowLayout : public UiFixture {
 protected:
  // Top and bottom padding differ so that mixing them up shows. The inner area is x 60..1020, y
  // 890..1050.
  void SetUp() override {
    canvas = MakeCanvas();
    row = MakeRect("row", &canvas->gameObject(), {0, 0}, {1000, 200});
    group = row->AddComponent<HorizontalLayoutGroup>();
    group->paddingLeft = 20;
    group->paddingRight = 20;
    group->paddingTop = 10;
    group->paddingBottom = 30;
    group->spacing = 12;
  }
  // The position {0, 0} is just a starting point: the group replaces it, and children line up in
  // the order they were made.
  RectTransform* Key(const std::string& name, glm::vec2 size) {
    return MakeImage(name, row, {0, 0}, size)->GetComponent<RectTransform>();
  }
  // Runs the layout pass directly through the scene's registry, so the tests need no Step().
  void Layout() { scene.Service<UiRegistry>().UpdateLayouts(); }

  Canvas* canvas = nullptr;
  GameObject* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
};

TEST_F(RowLayout, ChildrenGoLeftToRightWithPaddingAndSpacing) {
  RectTransform* a = Key("a", {100, 80});
  RectTransform* b = Key("b", {150, 60});
  RectTransform* hidden = Key("hidden", {500, 60});
  hidden->gameObject().SetActive(false);
  RectTransform* c = Key("c", {50, 200});
  Layout();
  EXPECT_EQ(a->screenRect(),
            (UiRect{60, 1060 - 10 - 80, 100, 80}));  // top-aligned under the top padding
  EXPECT_EQ(b->screenRect(), (UiRect{60 + 100 + 12, 1060 - 10 - 60, 150, 60}));
  EXPECT_FLOAT_EQ(c->screenRect().x, 60 + 100 + 12 + 150 + 12);  // the inactive child takes no room

  // The same children are laid out again, so alignment alone accounts for the new positions.
  group->childVerticalAlignment = VerticalAlignment::Bottom;
  group->childAlignment = HorizontalAlignment::Right;
  Layout();
  EXPECT_FLOAT_EQ(a->screenRect().y, 860 + 30);
  EXPECT_FLOAT_EQ(c->screenRect().xMax(), 1040 - 20);

  group->childVerticalAlignment = VerticalAlignment::Middle;
  group->childAlignment = HorizontalAlignment::Center;
  Layout();
  // Inner height 160 from y 890: a 80-high child is centred at 970. Row width 324 centred.
  EXPECT_FLOAT_EQ(a->screenRect().center().y, 890 + 80);
  EXPECT_FLOAT_EQ(a->screenRect().x, 40 + 20 + (960 - 324) / 2.0f);
}

TEST_F(RowLayout, RelaysOutWhenChildrenComeGoOrChange) {
  RectTransform* a = Key("a", {100, 80});
  Layout();
  RectTransform* b = Key("b", {100, 80});
  Layout();
  EXPECT_FLOAT_EQ(b->screenRect().x, 60 + 112);
  a->sizeDelta.x = 200;
  Layout();
  EXPECT_FLOAT_EQ(b->screenRect().x, 60 + 212);
  b->anchoredPosition = {0, 0};  // moved by hand: the layout puts it back
  Layout();
  EXPECT_FLOAT_EQ(b->screenRect().x, 60 + 212);
  // Hiding a frees its width and the gap after it, 200 + 12, so b moves from 272 to 60.
  a->gameObject().SetActive(false);
  Layout();
  EXPECT_FLOAT_EQ(b->screenRect().x, 60);
}

TEST_F(RowLayout, StretchedChildKeepsItsWidth) {
  RectTransform* wide = Key("wide", {0, 50});
  wide->anchorMin = {0, 0};
  wide->anchorMax = {0.5f, 1};
  // Width is half of the row's 1000 plus 0, height is 200 - 100. A layout that took sizeDelta for
  // the width would see 0 and put next at 72 instead of 572.
  wide->sizeDelta = {0, -100};  // 500 x 100 before the layout
  RectTransform* next = Key("next", {40, 40});
  Layout();
  EXPECT_FLOAT_EQ(wide->screenRect().width, 500);
  EXPECT_FLOAT_EQ(wide->screenRect().height, 100);
  EXPECT_FLOAT_EQ(next->screenRect().x, 60 + 500 + 12);
}

TEST_F(UiFixture, ScrollToEitherEndOfTheContent) {
  Canvas* canvas = MakeCanvas();
  GameObject* view =
      MakeRect("view", &canvas->gameObject(), {0, 0}, {400, 300});  // x 340..740, y 810..1110
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  RectTransform* content =
      MakeRect("content", view, {0, 0}, {1200, 900})->GetComponent<RectTransform>();
  scroll->content = content;
  scroll->SetNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(content->screenRect().x, 340);  // left end in view
  EXPECT_FLOAT_EQ(content->screenRect().y, 810);  // bottom end in view
  scroll->SetNormalizedPosition({1, 1});
  EXPECT_FLOAT_EQ(content->screenRect().xMax(), 740);
  EXPECT_FLOAT_EQ(content->screenRect().yMax(), 1110);
  // The content overflows the view by 1200 - 400 = 800 units, so 0.25 shifts it left by 200, to x
  // 140.
  scroll->SetNormalizedPosition({0.25f, 2.0f});  // clamped
  EXPECT_NEAR(scroll->normalizedPosition().x, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(content->screenRect().x, 340 - 0.25f * 800);
}

}  // namespace
}  // namespace engine::test
