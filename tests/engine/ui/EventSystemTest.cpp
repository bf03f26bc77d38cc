#include "UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Hears presses and releases but not drags, like a button's own behaviour.
class PressProbe : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  static constexpr const char* kTypeName = "PressProbe";
  std::string_view TypeName() const override { return kTypeName; }
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const PointerEventData&) override {
    log->push_back(gameObject().name() + ":down");
  }
  void OnPointerUp(const PointerEventData&) override {
    log->push_back(gameObject().name() + ":up");
  }
};

// A screen at the reference size (scale 1) with a full-screen receiver behind everything and
// a panel in front of it.
class EventRouting : public UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    receiver = MakeStretched("receiver", &canvas->gameObject());
    receiver->GetComponent<Image>()->color.a = 0;  // invisible, still catches touches
    receiverProbe = Probe(receiver);
    panel = MakeImage("panel", &canvas->gameObject(), {0, 0}, {400, 400});  // (340,760)-(740,1160)
  }
  Canvas* canvas = nullptr;
  GameObject* receiver = nullptr;
  PointerProbe* receiverProbe = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(EventRouting, TopmostElementWins) {
  GameObject* a = MakeImage("a", panel, {0, 0}, {100, 100});
  GameObject* b =
      MakeImage("b", panel, {50, 0}, {100, 100});  // later sibling, overlaps a's right half
  GameObject* child = MakeImage("child", a, {-30, 0}, {20, 20});
  // Centre of the screen is (540, 960).
  EXPECT_EQ(events().Raycast({530, 960}), a);
  EXPECT_EQ(events().Raycast({580, 960}), b);      // over both: the later sibling
  EXPECT_EQ(events().Raycast({510, 960}), child);  // a child lies on top of its parent
  EXPECT_EQ(events().Raycast({700, 800}), panel);
  EXPECT_EQ(events().Raycast({10, 10}), receiver);

  b->GetComponent<Image>()->raycastTarget = false;  // not a target: rays pass through
  EXPECT_EQ(events().Raycast({580, 960}), a);
  a->SetActive(false);  // inactive: neither it nor its children
  EXPECT_EQ(events().Raycast({510, 960}), panel);
  panel->GetComponent<Image>()->SetEnabled(false);  // a disabled graphic is no target either
  EXPECT_EQ(events().Raycast({700, 800}), receiver);
}

TEST_F(EventRouting, HigherSortOrderCanvasIsOnTopWhateverTheHierarchyOrder) {
  Canvas* overlay = MakeCanvas("Overlay", 5);
  Canvas* under = MakeCanvas("Under", -1);
  GameObject* top = MakeStretched("top", &overlay->gameObject());
  MakeStretched("under", &under->gameObject());
  EXPECT_EQ(events().Raycast({540, 960}), top);
  overlay->sortOrder = -2;  // now below both others
  EXPECT_EQ(events().Raycast({540, 960}), panel);
}

TEST_F(EventRouting, PressGoesToTheFirstHandlerUpTheHierarchy) {
  MakeImage("icon", panel, {0, 0}, {50, 50});
  Probe(panel);
  Press({540, 960});
  EXPECT_EQ(events().pressedObject(), panel);  // the icon has no handler; its parent does
  Release({540, 960});
  EXPECT_THAT(log, ElementsAre("panel:down", "panel:up"));
}

TEST_F(EventRouting, PanelWithoutHandlersSwallowsTouchesMeantForTheReceiver) {
  Tap({540, 960});
  EXPECT_THAT(log, IsEmpty());
  Tap({100, 100});
  EXPECT_THAT(log, ElementsAre("receiver:down", "receiver:up"));
}

TEST_F(EventRouting, DragsStartPastTheThresholdAndReleaseGoesToThePressedObjectAnywhere) {
  ASSERT_FLOAT_EQ(events().dragThreshold(), EventSystem::kDragThresholdAt160Dpi);
  Press({100, 100});
  Move({105, 104});  // 6.4 px: below the threshold
  EXPECT_FALSE(events().isDragging());
  Move({108, 106});  // 10 px from the press
  Move({120, 130});
  ASSERT_EQ(receiverProbe->drags.size(), 2u);
  EXPECT_EQ(receiverProbe->drags[0].delta, glm::vec2(3, 2));  // from the previous move
  EXPECT_EQ(receiverProbe->drags[1].delta, glm::vec2(12, 24));
  EXPECT_EQ(receiverProbe->drags[1].pressPosition, glm::vec2(100, 100));
  Release({540, 960});  // over the panel: still the receiver's release
  EXPECT_THAT(log, ElementsAre("receiver:down", "receiver:drag", "receiver:drag", "receiver:up"));
  EXPECT_EQ(receiverProbe->lastUp.position, glm::vec2(540, 960));
  Move({200, 200});  // moves after the release are no drags
  EXPECT_EQ(receiverProbe->drags.size(), 2u);
}

TEST_F(EventRouting, DragThresholdGrowsWithScreenDensity) {
  scene.input().SetScreenDpi(480);
  EXPECT_FLOAT_EQ(events().dragThreshold(), 30.0f);
  Press({100, 100});
  Move({120, 100});
  EXPECT_FALSE(events().isDragging());
  Move({130, 100});
  EXPECT_TRUE(events().isDragging());
}

TEST_F(EventRouting, EveryPointerIsFollowedOnItsOwn) {
  int clicks = 0;
  MakeButton("button", panel, {0, 0}, {100, 100}, &clicks);
  Press({100, 100}, 1);
  Press({540, 960}, 2);
  Move({300, 300}, 1);
  Release({540, 960}, 2);
  Release({300, 300}, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(log, ElementsAre("receiver:down", "receiver:drag", "receiver:up"));
}

TEST_F(EventRouting, ButtonClicksOnlyWhenReleasedOverItself) {
  int clicks = 0;
  Button* button = MakeButton("button", panel, {0, 0}, {100, 100}, &clicks);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events().currentSelectedGameObject(), &button->gameObject());

  Press({540, 960});
  Release({100, 100});  // lifted outside
  EXPECT_EQ(clicks, 1);
  Press({540, 960});
  Move({700, 1100});  // wanders off and comes back: the press was kept
  Release({560, 970});
  EXPECT_EQ(clicks, 2);
  EXPECT_THAT(log, IsEmpty());  // the receiver behind heard none of it

  Tap({100, 100});  // a press elsewhere clears the selection
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

TEST_F(EventRouting, NonInteractableButtonTakesThePressAndDoesNothing) {
  int clicks = 0;
  Button* button = MakeButton("button", &canvas->gameObject(), {0, -600}, {300, 120}, &clicks);
  button->interactable = false;
  Tap({540, 360});
  EXPECT_EQ(clicks, 0);
  EXPECT_THAT(log, IsEmpty());  // not through to the receiver
  EXPECT_FALSE(button->Submit());
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  button->interactable = true;
  Tap({540, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, ButtonDestroyedByItsOwnClickIsSafe) {
  int clicks = 0;
  Button* button = MakeButton("button", panel, {0, 0}, {100, 100}, &clicks);
  button->AddListener([&] { scene.Destroy(&button->gameObject()); });
  Tap({540, 960});
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, DragInsideAScrollViewTakesOverFromAButton) {
  // A viewport 400 wide over content 1000 wide, with a button in the content.
  GameObject* view = MakeImage("view", &canvas->gameObject(), {0, -500}, {400, 200});
  view->AddComponent<RectMask>();
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = MakeRect("content", view, {0, 0}, {1000, 200});
  RectTransform* crt = content->GetComponent<RectTransform>();
  crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0.5f};
  scroll->content = crt;
  int clicks = 0;
  Button* inside = MakeButton("inside", content, {0, 0}, {100, 100}, &clicks);
  RectTransform* brt = inside->gameObject().GetComponent<RectTransform>();
  brt->anchorMin = brt->anchorMax = {0, 0.5f};
  brt->anchoredPosition = {100, 0};  // centre 100 units into the content: screen (440, 460)
  inside->gameObject().AddComponent<PressProbe>()->log = &log;

  EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0);
  Press({440, 460});
  Move({420, 460});
  Move({380, 460});  // 60 px left: the content follows
  Release({380, 460});
  EXPECT_EQ(clicks, 0);  // the drag took the press away from the button
  EXPECT_THAT(log, ElementsAre("inside:down", "inside:up"));
  EXPECT_NEAR(scroll->normalizedPosition().x, 60.0f / 600.0f, 1e-4f);

  // Scrolled far right, the button lies outside the viewport: the mask keeps it from taps.
  scroll->SetNormalizedPosition({1, 0});
  EXPECT_NEAR(brt->screenRect().center().x, 440 - 600, 1e-3f);
  glm::vec2 point;
  EXPECT_FALSE(events().FindTapPoint(inside->gameObject(), point));
  scroll->SetNormalizedPosition({0, 0});
  ASSERT_TRUE(events().FindTapPoint(inside->gameObject(), point));
  Tap(point);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, TapPointAvoidsWhatCoversTheTarget) {
  int clicks = 0;
  Button* button = MakeButton("button", &canvas->gameObject(), {0, 0}, {100, 100}, &clicks);
  MakeImage("cover", &canvas->gameObject(), {-10, 0}, {80, 100});  // covers all but the right 20
  glm::vec2 point;
  ASSERT_TRUE(events().FindTapPoint(button->gameObject(), point));
  EXPECT_GE(point.x, 570);
  Tap(point);
  EXPECT_EQ(clicks, 1);
  MakeImage("lid", &canvas->gameObject(), {0, 0}, {120, 120});
  EXPECT_FALSE(events().FindTapPoint(button->gameObject(), point));
}

TEST_F(EventRouting, TextAndLabelChildrenPassPressesToTheirButton) {
  int clicks = 0;
  Button* button = MakeButton("button", panel, {0, 0}, {200, 100}, &clicks);
  GameObject* caption = MakeRect("caption", &button->gameObject(), {0, 0}, {180, 80});
  caption->AddComponent<Text>()->SetText("Buy");
  EXPECT_EQ(events().Raycast({540, 960}), caption);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, ReceiverCoversEveryScreenSize) {
  for (glm::ivec2 screen :
       {glm::ivec2(720, 1280), glm::ivec2(1440, 3200), glm::ivec2(1920, 1080)}) {
    SetScreen(screen.x, screen.y);
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(screen.x - 1, 0),
                             glm::vec2(0, screen.y - 1), glm::vec2(screen.x - 1, screen.y - 1)}) {
      EXPECT_EQ(events().Raycast(corner), receiver) << screen.x << "x" << screen.y;
    }
  }
}

}  // namespace
}  // namespace engine::test
