/*
 * Checks the two ways a click reaches code: listeners added with AddListener, and bindings in
 * onClick that name an object and an operation as text. Clicks come from Submit, with no pointer
 * involved, or from a tap at a screen point the event system finds. BuyRow counts the calls that
 * reach it by name, which shows whether a cloned row's button calls the clone or the original.
 */
#include "UiFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiComponents.h"

namespace engine::test {
namespace {

// A row's behaviour with an operation a button is bound to by name in the scene.
class BuyRow : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BuyRow";
  std::string_view TypeName() const override { return kTypeName; }
  // Maps the text in a binding to a member function. The table is built on the first call and
  // shared by all BuyRows, so it must hold nothing that belongs to one instance.
  const InvokeTable& Invocables() const override {
    static const InvokeTable table =
        InvokeTable::Of<BuyRow>({{"DidTapBuyButton", &BuyRow::DidTapBuyButton}});
    return table;
  }
  void DidTapBuyButton() { ++taps; }
  int taps = 0;
};

TEST_F(UiFixture, ListenersCanBeRemovedWhileTheButtonClicks) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("b", &canvas->gameObject(), {0, 0}, {10, 10}, &clicks);
  std::vector<int> calls;
  Button::ListenerId once = 0;
  // The id is known only once AddListener returns, so the listener captures the variable by
  // reference and reads it at click time.
  once = button->AddListener([&] {
    calls.push_back(1);
    button->RemoveListener(once);
  });
  button->AddListener([&] { calls.push_back(2); });
  EXPECT_TRUE(button->Submit());
  EXPECT_TRUE(button->Submit());
  // The first click still reaches listener 2 although listener 1 removed itself just before it;
  // the second click reaches only listener 2.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(clicks, 2);
  // The counter that MakeButton hooked up goes too, so clicks stays at 2 after the next Submit.
  button->RemoveAllListeners();
  EXPECT_EQ(button->listenerCount(), 0u);
  button->Submit();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, SceneBoundClickCallsTheOperationOfTheClonedRow) {
  RegisterUiComponents();
  ComponentRegistry::Global().Register<BuyRow>();
  Canvas* canvas = MakeCanvas();
  GameObject* row = MakeRect("row", &canvas->gameObject(), {0, 0}, {600, 100});
  BuyRow* original = row->AddComponent<BuyRow>();
  GameObject* buttonObject = MakeImage("Button", row, {200, 0}, {150, 80});
  Button* button = buttonObject->AddComponent<Button>();
  // The binding points at the root of the subtree about to be cloned, so the copy needs its own
  // reference to the new row.
  button->onClick.push_back({Ref<GameObject>(row), "DidTapBuyButton"});
  GameObject* info = MakeRect("Text_Info", row, {-200, 0}, {150, 80});
  info->AddComponent<Label>()->SetText("Lvl 1<size=40>/10</size>");

  GameObject* copy = scene.Clone(*row, &canvas->gameObject().transform());
  // Moved 300 units from the original, which is 100 high, so no tap point can lie on both.
  copy->GetComponent<RectTransform>()->anchoredPosition = {0, 300};
  Step();
  ASSERT_EQ(copy->transform().Find("Text_Info")->gameObject().GetComponent<Label>()->plainText(),
            "Lvl 1/10");
  glm::vec2 point;
  ASSERT_TRUE(events().FindTapPoint(copy->transform().Find("Button")->gameObject(), point));
  Tap(point);
  EXPECT_EQ(copy->GetComponent<BuyRow>()->taps, 1);  // the binding followed the clone
  EXPECT_EQ(original->taps, 0);
}

TEST_F(UiFixture, BindingToAMissingOperationFailsLoudly) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("b", &canvas->gameObject(), {0, 0}, {10, 10}, &clicks);
  GameObject* target = scene.CreateObject("target");
  target->AddComponent<BuyRow>();
  button->onClick.push_back({Ref<GameObject>(target), "DidTapBuyButton"});
  EXPECT_EQ(button->Validate(), "");
  // From a scene file the loader refuses it (Validate); made in code, the click throws.
  button->onClick.push_back({Ref<GameObject>(target), "DidTapSellButton"});
  // The index counts from zero: onClick[0] is still valid and the second binding is the one
  // reported.
  EXPECT_EQ(button->Validate(),
            "onClick[1]: no behaviour on target has an operation 'DidTapSellButton'");
  EXPECT_THROW(button->Submit(), std::invalid_argument);
}

}  // namespace
}  // namespace engine::test
