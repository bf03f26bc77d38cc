// What laying out a bubble's answer costs a frame, with and without shrinking it to the bubble.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Arg 0: drawn at its size (a long word wraps); 1: shrunk to the bubble's width first.
void BM_LayOutLongAnswer(benchmark::State& state) {
  engine::Font font;
  std::string error;
  if (!font.Load(kFontPath, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::TextLayout layout;
  engine::TextStyle style;
  style.size = 25.0f;  // the bubble's 50 units on a 540-pixel-wide phone
  style.wrap = true;
  style.minScale = state.range(0) ? 0.56f : 1.0f;
  const engine::Rect line{0.0f, 0.0f, 130.0f, 50.0f};
  for (auto _ : state) {
    layout.Layout(font, "Pomegranate", style, line);
    benchmark::DoNotOptimize(layout.Glyphs().data());
  }
  state.counters["lines"] = layout.LineCount();
  state.counters["fit"] = layout.FitScale();
}
BENCHMARK(BM_LayOutLongAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
