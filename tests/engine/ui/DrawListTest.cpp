/*
 * Builds a UiDrawList from small scenes and checks which graphics it holds, in what order, and the
 * rectangle, scale and clip kept with an item. The list runs back to front: lower canvas sort
 * order first, then hierarchy order, a parent before its children. Graphics that would show
 * nothing are left out. The last test follows an image's sprite name through the scene's
 * SpriteLibrary, whose loader turns a name into a picture or null.
 */
#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiDrawList.h"

namespace engine::test {
namespace {

// Reduces the list to object names in draw order, so one comparison covers both content and order.
std::vector<std::string> Names(const UiDrawList& list) {
  std::vector<std::string> names;
  for (const UiDrawItem& item : list.items()) names.push_back(item.graphic->gameObject().name());
  return names;
}

TEST_F(UiFixture, DrawListIsBackToFrontAcrossCanvases) {
  // Half the size at which a unit is one pixel, so lengths in units come out halved below.
  SetScreen(540, 960);
  // Made first but with the highest sort order, so its overlay must come last.
  Canvas* top = MakeCanvas("Top", 3);
  Canvas* main = MakeCanvas("Main", 0);
  GameObject* receiver = MakeStretched("receiver", &main->gameObject());
  receiver->GetComponent<Image>()->color.a = 0;  // catches touches, draws nothing
  GameObject* panel = MakeImage("panel", &main->gameObject(), {0, 0}, {400, 400});
  GameObject* label = MakeRect("label", panel, {0, 0}, {300, 80});
  label->AddComponent<Label>()->SetText("Lvl 1<size=40>/10</size>");
  MakeImage("later", &main->gameObject(), {0, 300}, {100, 100});
  MakeImage("overlay", &top->gameObject(), {0, 0}, {100, 100});
  GameObject* off = MakeImage("off", panel, {0, 0}, {10, 10});
  off->GetComponent<Image>()->SetEnabled(false);
  GameObject* raw = MakeRect("raw", &main->gameObject(), {0, -300}, {64, 64});
  raw->AddComponent<RawImage>()->texture = std::make_shared<PixelBuffer>();
  Canvas* popup = MakeCanvas("Popup", 0);  // same order as Main, later in the hierarchy: above it
  MakeImage("popup", &popup->gameObject(), {0, 0}, {10, 10});

  UiDrawList list;
  list.Build(scene);
  EXPECT_THAT(Names(list),
              ::testing::ElementsAre("panel", "label", "later", "raw", "popup", "overlay"));
  const UiDrawItem& l = list.items()[1];
  EXPECT_EQ(l.graphic->kind(), Graphic::Kind::Label);
  EXPECT_FLOAT_EQ(l.unitScale.y, 0.5f);  // a 36-unit font is 18 pixels high here
  // The label is 300 x 80 units, so 150 x 40 pixels, centred on (270, 480); its corner lies 75 and
  // 20 pixels before that.
  EXPECT_EQ(l.rect, (UiRect{270 - 75, 480 - 20, 150, 40}));
  EXPECT_EQ(list.items().back().sortOrder, 3);
}

TEST_F(UiFixture, DrawListClipsToMasksAndDropsWhatIsHidden) {
  Canvas* canvas = MakeCanvas();
  GameObject* view = MakeImage("view", &canvas->gameObject(), {0, 0}, {200, 200});  // x 440..640
  view->AddComponent<RectMask>();
  MakeImage("inside", view, {0, 0}, {50, 50});
  // Spans x 615 to 665 and so crosses the mask's edge at 640: kept, but clipped.
  MakeImage("straddling", view, {100, 0}, {50, 50});
  // Spans x 915 to 965, wholly past the mask, so it never enters the list.
  MakeImage("outside", view, {400, 0}, {50, 50});
  UiDrawList list;
  list.Build(scene);
  ASSERT_THAT(Names(list), ::testing::ElementsAre("view", "inside", "straddling"));
  EXPECT_FALSE(list.items()[0].clipped);  // a mask clips its children, not itself
  EXPECT_TRUE(list.items()[2].clipped);
  // The clip is the mask's own rectangle, 540 - 100 = 440 and 960 - 100 = 860, not its overlap
  // with the item.
  EXPECT_EQ(list.items()[2].clip, (UiRect{440, 860, 200, 200}));
}

TEST_F(UiFixture, ImagesFindTheirSpritesThroughTheLibrary) {
  auto yellow = std::make_shared<PixelBuffer>();
  yellow->name = "button_yellow";
  yellow->resource = "Buttons/button_yellow";
  scene.Service<SpriteLibrary>().SetLoader(
      [&](std::string_view name) -> std::shared_ptr<const PixelBuffer> {
        return name == "Buttons/button_yellow" ? yellow : nullptr;
      });
  Canvas* canvas = MakeCanvas();
  Image* image =
      MakeImage("button", &canvas->gameObject(), {0, 0}, {10, 10})->GetComponent<Image>();
  image->SetSprite("Buttons/button_yellow");
  EXPECT_EQ(image->spriteImage(), yellow);
  image->SetSprite("Buttons/button_gray");  // not there: no picture, name kept
  EXPECT_EQ(image->spriteImage(), nullptr);
  EXPECT_EQ(image->sprite(), "Buttons/button_gray");
  // Given a picture directly, the image takes its sprite name from the picture's resource, not
  // from the shorter name field.
  image->SetSprite(yellow);
  EXPECT_EQ(image->sprite(), "Buttons/button_yellow");
}

}  // namespace
}  // namespace engine::test
