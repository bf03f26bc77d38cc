// What one frame of a full island costs the renderer: 400 instanced objects of 25 mesh kinds
// (one island, one sea, the rest spread over the island), ~30 UI rectangles and ~10 text labels.
// Runs in an offscreen window (Mesa's software driver here), so the GPU-side figure is only a
// software one; the CPU figures are the point.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/render/BenchWindow.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneMeshTable.h"
#include "engine/render/Screenshot.h"
#include "game/art/IslandArt.h"
#include "game/art/IslandMeshes.h"

namespace {

using namespace engine;

// The frame drawn, smaller than the window.
constexpr glm::ivec2 kFrame{540, 960};

struct Bench {
  SdlWindow* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  SceneMeshTable looks;
  std::vector<MeshId> kinds;
  MeshId sea = kNoMesh, island = kNoMesh;
  std::vector<glm::mat4> placements;
  std::string error;
};

Bench& Get() {
  static Bench* bench = [] {
    auto* b = new Bench();
    b->window = island::bench::BenchWindow(&b->error);
    if (!b->window) return b;
    b->renderer = std::make_unique<Renderer>();
    if (!b->renderer->Init(Renderer::Options{}, &b->error)) {
      b->renderer.reset();
      return b;
    }
    if (!island::RegisterIslandArt(*b->renderer, b->looks, &b->error)) {
      b->renderer.reset();
      return b;
    }
    b->sea = b->renderer->FindMesh("sea");
    b->island = b->renderer->FindMesh("island");
    // The island and the sea are drawn once each; everything else is spread over the island.
    for (const auto& entry : island::IslandMeshes::Catalog()) {
      if (entry.name != "island" && entry.name != "sea")
        b->kinds.push_back(b->renderer->FindMesh(entry.name));
    }
    // Six more kinds, as the game will add a few of its own (props, variants).
    for (int i = 0; b->kinds.size() < 23; ++i) {
      MeshBuilder mb;
      mb.AddFrustum(0.0f, 0.5f + 0.1f * float(i), 0.3f, 0.2f, 6 + i, {0.8f, 0.6f, 0.3f});
      mb.AddSphere({0, 0.8f, 0}, glm::vec3(0.25f), 8, 5, {0.3f, 0.8f, 0.4f});
      b->kinds.push_back(
          b->renderer->AddMesh("prop_" + std::to_string(i), mb.Build(), true, &b->error));
    }
    for (int i = 0; i < 398; ++i) {
      const float a = float(i) * 2.39996f, r = 1.0f + 8.0f * std::sqrt(float(i) / 400.0f);
      glm::mat4 m = glm::translate(glm::mat4(1.0f), {std::cos(a) * r, 0.0f, std::sin(a) * r});
      b->placements.push_back(glm::rotate(m, a, {0, 1, 0}));
    }
    return b;
  }();
  return *bench;
}

void SubmitFrame(Bench& b) {
  Renderer& r = *b.renderer;
  r.BeginFrame(kFrame);
  CameraView camera;
  camera.position = {0.0f, 15.0f, 15.0f};
  camera.rotation = CameraView::LookRotation(-camera.position);
  r.SetCamera(camera);
  r.Submit(b.sea, glm::vec4(1.0f),
           glm::translate(glm::mat4(1.0f), {0.0f, island::IslandMeshes::kSeaLevel, 0.0f}));
  r.Submit(b.island, glm::vec4(1.0f), glm::mat4(1.0f));
  for (size_t i = 0; i < b.placements.size(); ++i) {
    r.Submit(b.kinds[i % b.kinds.size()], glm::vec4(1.0f), b.placements[i]);
  }
  for (int i = 0; i < 30; ++i) {
    r.DrawRect(Rect{10.0f + float(i % 6) * 85.0f, 20.0f + float(i / 6) * 60.0f, 80.0f, 50.0f},
               glm::vec4(0.2f, 0.3f, 0.5f, 0.7f));
  }
  TextStyle style;
  style.size = 28.0f;
  style.outlineWidth = 2.0f;
  static const char* labels[10] = {"1 250 <size=20>gold</size>",
                                   "Upgrade",
                                   "Speed +1",
                                   "Capacity 8",
                                   "Buy palm  100",
                                   "MAX",
                                   "Helpers 3/5",
                                   "Factory",
                                   "Home",
                                   "Level 4"};
  for (int i = 0; i < 10; ++i) {
    r.DrawText(labels[i], Rect{20.0f, 400.0f + float(i) * 50.0f, 500.0f, 48.0f}, style);
  }
}

bool Ready(benchmark::State& state) {
  if (!Get().renderer) {
    state.SkipWithError(("no offscreen OpenGL: " + Get().error).c_str());
    return false;
  }
  return true;
}

void Counters(benchmark::State& state) {
  const FrameStats& s = Get().renderer->LastFrame();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["mesh_kinds"] = s.meshBatches;
  state.counters["ui_quads"] = s.uiQuads;
  state.counters["triangles"] = s.triangles;
}

// Building the frame: submissions, UI quads and text layout. No GL work.
void BM_BuildFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  Bench& b = Get();
  for (auto _ : state) SubmitFrame(b);
  b.renderer->EndFrame();
  Counters(state);
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// Building and submitting: the above plus batching and every GL call of EndFrame. The driver
// finishing the picture is left out of the timing.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  Bench& b = Get();
  for (auto _ : state) {
    SubmitFrame(b);
    b.renderer->EndFrame();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  Counters(state);
}
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMicrosecond);

// The whole frame on the software rasteriser, 540 x 960 with 4x anti-aliasing and a
// 2048 shadow map: a ceiling for headless screenshots, not a phone figure.
void BM_RenderedFrameSoftware(benchmark::State& state) {
  if (!Ready(state)) return;
  Bench& b = Get();
  for (auto _ : state) {
    SubmitFrame(b);
    b.renderer->EndFrame();
    glFinish();
  }
  Counters(state);
}
BENCHMARK(BM_RenderedFrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

constexpr const char* kBenchFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Start-up's share of the UI font: baking its distance-field atlas, against reading the atlas
// kept from an earlier run.
void BM_FontBake(benchmark::State& state) {
  for (auto _ : state) {
    Font font;
    std::string error;
    if (!font.Load(kBenchFont, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(font.GlyphCount());
  }
}
BENCHMARK(BM_FontBake)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FontFromKeptAtlas(benchmark::State& state) {
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() /
      ("island-bench-font-" + std::to_string(::getpid()) + ".atlas");
  std::string error;
  {
    Font first;  // makes the cache
    if (!first.Load(kBenchFont, cache, &error)) state.SkipWithError(error.c_str());
  }
  for (auto _ : state) {
    Font font;
    if (!font.Load(kBenchFont, cache, &error) || !font.FromCache())
      state.SkipWithError("the kept atlas was not used");
    benchmark::DoNotOptimize(font.GlyphCount());
  }
  std::filesystem::remove(cache);
}
BENCHMARK(BM_FontFromKeptAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing a phone-sized screenshot of the rendered island as PNG.
void BM_SaveScreenshotPng(benchmark::State& state) {
  if (!Ready(state)) return;
  Bench& b = Get();
  SubmitFrame(b);
  b.renderer->EndFrame();
  const RgbaImage frame = b.renderer->Capture();
  // Twice the frame in each direction, as a 1080 x 1920 phone screen.
  RgbaImage image;
  image.width = frame.width * 2;
  image.height = frame.height * 2;
  image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      std::memcpy(&image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4],
                  &frame.pixels[(size_t(y / 2) * size_t(frame.width) + size_t(x / 2)) * 4], 4);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("island-bench-shot-" + std::to_string(::getpid()) + ".png"))
                               .string();
  std::string error;
  for (auto _ : state) {
    if (!Screenshot::SavePng(image, path, &error)) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = double(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveScreenshotPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
