// What the UI costs per frame on a screen like the game's: a full-screen receiver, a tutorial
// overlay, two panels of ten upgrade rows (label, buy button, price, coin) and a keyboard of
// four laid-out rows. "allocs" counts heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/platform/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRegistry.h"

namespace {

using namespace engine;

// Target for the drag benchmark. OnDrag is the one handler that writes last, so a position found
// there proves that a drag arrived, not just the press that began it.
class Receiver : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler {
 public:
  static constexpr const char* kTypeName = "Receiver";
  std::string_view TypeName() const override { return kTypeName; }
  void OnPointerDown(const PointerEventData&) override { ++events; }
  void OnPointerUp(const PointerEventData&) override { ++events; }
  void OnDrag(const PointerEventData& d) override { last = d.position; }
  glm::vec2 last{0.0f};
  int events = 0;
};

// Makes a child of parent at the given offset and size. The parent is dereferenced without a test,
// so it must not be null; top-level objects are made through the scene directly.
GameObject* Rect(Scene& scene, const char* name, GameObject* parent, glm::vec2 pos,
                 glm::vec2 size) {
  GameObject* go = scene.CreateObject(name, &parent->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

// The game's screen; returns the middle row's buy button.
GameObject* BuildScreen(Scene& scene) {
  GameObject* canvasObject = scene.CreateObject("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  // Alpha 0 hides the image while it still stretches over the whole canvas. BM_FrameWithDrag
  // counts on a press beside the panels landing here.
  GameObject* receiver = scene.CreateObject("Receiver", &canvasObject->transform());
  receiver->AddComponent<RectTransform>()->Stretch();
  receiver->AddComponent<Image>()->color.a = 0;
  receiver->AddComponent<Receiver>();
  GameObject* middleButton = nullptr;
  for (int p = 0; p < 2; ++p) {
    // The panels' positions are 600 apart and each is 1200 high, so they overlap by 600. That is
    // why a button's tap point is searched for and not assumed to be its centre.
    GameObject* panel =
        Rect(scene, "Panel", canvasObject, {0, p == 0 ? 300.0f : -300.0f}, {1000, 1200});
    panel->AddComponent<Image>();
    for (int r = 0; r < 10; ++r) {
      // Rows step down by 110 with a height of 100, from 540 for the first to -450 for the tenth,
      // leaving gaps of 10.
      GameObject* row = Rect(scene, "Row", panel, {0, 540.0f - 110.0f * r}, {960, 100});
      row->AddComponent<Image>();
      Rect(scene, "Text_Info", row, {-300, 0}, {300, 80})
          ->AddComponent<Label>()
          ->SetText("Lvl 3<size=40>/10</size>");
      GameObject* button = Rect(scene, "Button", row, {300, 0}, {240, 90});
      button->AddComponent<Image>()->SetSprite("Buttons/button_yellow");
      button->AddComponent<Button>()->AddListener([] {});
      Rect(scene, "Text", button, {30, 0}, {150, 60})->AddComponent<Label>()->SetText("1.23K");
      Rect(scene, "Coin", button, {-80, 0}, {50, 50})->AddComponent<Image>();
      if (p == 0 && r == 5) middleButton = button;
    }
  }
  GameObject* keyboard = Rect(scene, "Keyboard", canvasObject, {0, -800}, {1080, 400});
  for (int r = 0; r < 4; ++r) {
    GameObject* row = Rect(scene, "KeyRow", keyboard, {0, 150.0f - 100.0f * r}, {1080, 90});
    HorizontalLayoutGroup* layout = row->AddComponent<HorizontalLayoutGroup>();
    // Ten keys of 90, nine gaps of 12 and two paddings of 12 need 900 + 108 + 24 = 1032, which
    // fits the row's 1080. The keys are all created at the same position, so their spread comes
    // from this layout group.
    layout->paddingLeft = layout->paddingRight = 12;
    layout->spacing = 12;
    for (int k = 0; k < 10; ++k) {
      GameObject* key = Rect(scene, "Key", row, {0, 0}, {90, 80});
      key->AddComponent<Image>();
      key->AddComponent<Button>();
      Rect(scene, "Letter", key, {0, 0}, {60, 60})->AddComponent<Label>()->SetText("A");
    }
  }
  GameObject* tutorial = scene.CreateObject("Tutorial", &canvasObject->transform());
  tutorial->AddComponent<RectTransform>()->Stretch();
  tutorial->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
  // The overlay stays in the hierarchy but inactive, so that its full-screen image does not stand
  // in front of the button and the receiver.
  tutorial->SetActive(false);
  // One frame runs here so that first-frame work is done before a caller takes its allocation
  // baseline.
  scene.Step(1.0f / 60.0f);
  return middleButton;
}

void BM_DrawListBuild(benchmark::State& state) {
  Scene scene;
  BuildScreen(scene);
  UiDrawList list;
  // This first build is left out of the figures, so the loop measures rebuilding into a list that
  // has already been filled once.
  list.Build(scene);
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) {
    list.Build(scene);
    benchmark::DoNotOptimize(list.items().data());
  }
  state.counters["items"] = static_cast<double>(list.items().size());
  // kAvgIterations divides the total by the iteration count: 500 allocations over 1000 iterations
  // show as 0.5.
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawListBuild);

void BM_RaycastPress(benchmark::State& state) {
  Scene scene;
  GameObject* button = BuildScreen(scene);
  EventSystem& events = scene.Service<EventSystem>();
  glm::vec2 point;
  // After SkipWithError the loop below runs no iterations, so a point that was never found is not
  // used.
  if (!events.FindTapPoint(*button, point)) state.SkipWithError("button not reachable");
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(events.FindPressTarget(point));
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastPress);

// One frame while the finger steers: a drag routed to the receiver. Frames stay idle otherwise.
void BM_FrameWithDrag(benchmark::State& state) {
  Scene scene;
  BuildScreen(scene);
  // The press has to start on the receiver. The moves that follow cross the panels' area at y 200,
  // and they must still go to the object that was pressed.
  PointerEvent down{PointerEvent::Type::Down, {5, 1900}, 0};  // beside the panels
  scene.input().PushPointer(down);
  scene.Step(1.0f / 60.0f);
  float x = 60;
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) {
    // x climbs by 3 from 60 to 1002, then returns to 60, so every iteration pushes a position
    // different from the one before.
    x = x > 1000 ? 60 : x + 3;
    scene.input().PushPointer({PointerEvent::Type::Move, {x, 200}, 0});
    scene.Step(1.0f / 60.0f);
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
  Receiver* receiver = scene.Find("Canvas/Receiver")->GetComponent<Receiver>();
  // last.y starts at 0 and the press at y 1900 does not change it, so exactly 200 can only come
  // from a delivered move.
  if (receiver->last.y != 200) state.SkipWithError("the drags did not reach the receiver");
}
BENCHMARK(BM_FrameWithDrag);

// The same screen and step without input, a baseline to set against BM_FrameWithDrag.
void BM_IdleFrame(benchmark::State& state) {
  Scene scene;
  BuildScreen(scene);
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) scene.Step(1.0f / 60.0f);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(island::bench::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame);

// Nothing changes after BuildScreen, so this is the price of finding that no layout needs redoing.
void BM_LayoutCheckUnchanged(benchmark::State& state) {
  Scene scene;
  BuildScreen(scene);
  UiRegistry& registry = scene.Service<UiRegistry>();
  for (auto _ : state) registry.UpdateLayouts();
}
BENCHMARK(BM_LayoutCheckUnchanged);

void BM_RichTextParse(benchmark::State& state) {
  // Kept outside the loop so that its storage can be reused from one parse to the next.
  std::vector<TextSpan> spans;
  for (auto _ : state) {
    RichText::Parse("Lvl 3<size=40>/10</size>", 60, spans);
    benchmark::DoNotOptimize(spans.data());
  }
}
BENCHMARK(BM_RichTextParse);

void BM_InputScriptParse(benchmark::State& state) {
  std::string text = "# ten minutes of steering\n";
  for (int i = 0; i < 36000; ++i) {
    text += std::to_string(i / 60.0) +
            (i % 100 == 0    ? " press "
             : i % 100 == 99 ? " release "
                             : " drag ") +
            std::to_string(100 + i % 800) + " " + std::to_string(300 + i % 1200) + "\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(InputScript::Parse(text).touches().size());
  // Iterations times the script's length lets the library report parsing speed in bytes per
  // second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["lines"] = 36000;
}
BENCHMARK(BM_InputScriptParse)->Unit(benchmark::kMillisecond);

}  // namespace
