// What one frame of the full island costs to build and hand to the renderer: the real scene
// with twenty helpers at work (fifty and the home's full tribune in bench_frame_crowd: every
// character kind draws each body part once, instanced, so the draw calls stay within 100),
// characters posed as rigs, drawn through the scene view into an offscreen window.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <random>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"
#include "engine/render/SoftwareGlDriver.h"
#include "engine/storage/PreferenceStore.h"
#include "game/art/CharacterRigs.h"
#include "game/art/IslandArt.h"
#include "game/characters/HelperManager.h"

namespace {

struct Island {
  std::unique_ptr<engine::SdlWindow> window;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<island::CharacterRigs> rigs;
  std::unique_ptr<engine::SceneView> view;
  std::unique_ptr<island::GameSession> session;
  glm::ivec2 screen{1080, 1920};
  std::string error;
};

// Hired helpers on the island: twenty, or fifty in bench_frame_crowd (the game's managers are
// scene singletons, so one program plays one island).
#ifndef ISLAND_BENCH_HELPERS
#define ISLAND_BENCH_HELPERS 20
#endif
constexpr int kHelpers = ISLAND_BENCH_HELPERS;

// The island after a minute of play with its hired helpers, on a phone-sized screen.
Island& Get() {
  static Island* made = [] {
    auto* w = new Island;
    engine::SoftwareGlDriver::KeepLoaded();
    engine::WindowOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.width = w->screen.x;
    options.height = w->screen.y;
    w->window = engine::SdlWindow::Open(options, &w->error);
    if (!w->window) return w;
    w->renderer = std::make_unique<engine::Renderer>();
    if (!w->renderer->Init(engine::Renderer::Options{}, &w->error)) return w;
    w->view = std::make_unique<engine::SceneView>(*w->renderer);
    if (!island::RegisterIslandArt(*w->renderer, w->view->Looks(), &w->error) ||
        !w->view->Init(&w->error))
      return w;
    w->rigs = std::make_unique<island::CharacterRigs>(island::GameSession::AssetDir() / "clips");
    w->rigs->Install(*w->renderer, w->view->World());
    island::IslandOptions game;
    std::random_device seed;
    const auto dir =
        std::filesystem::temp_directory_path() / ("island-bench-frame-" + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    game.dataDir = dir.string();
    {
      engine::PreferenceStore store(dir / engine::PreferenceStore::kFileName);
      store.SetInt("helper_hire_level", 10);  // nine helpers, the most one hires
      store.SetInt("gold", 500);
      // The crowded island has its home, and with it the tribune full of supporters.
      if (kHelpers >= 50) store.SetInt("home-5", 1);
    }
    w->session = std::make_unique<island::GameSession>(game, true);
    w->session->Step(1.0f / 60.0f);
    // The rest of the helpers beyond the player, added the way a hire adds one.
    for (int i = 0; i < kHelpers - 9; ++i)
      island::HelperManager::Instance()->OnUpgrade(island::UpgradeType::HelperHire);
    for (int i = 0; i < 3600; ++i) w->session->Step(1.0f / 60.0f);
    // Frames are measured with the tutorial gone, as in play.
    if (engine::GameObject* tutorial = w->session->scene().Find("Canvas/Tutorial"))
      tutorial->SetActive(false);
    return w;
  }();
  return *made;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void Counters(benchmark::State& state, Island& w, long allocs) {
  w.renderer->EndFrame();
  const engine::FrameStats& s = w.renderer->LastFrame();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["scene_draws"] = s.sceneDrawCalls;
  state.counters["ui_draws"] = s.uiDrawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
  std::vector<engine::GameObject*> helpers;
  w.session->scene().FindAllWithTag("Helper", helpers);
  state.counters["helpers"] = double(helpers.size());
  state.counters["posed"] = w.view->World().LastStats().posed;
}

// The island, or nullptr after marking the benchmark skipped when no offscreen GL exists.
Island* Ready(benchmark::State& state) {
  Island& w = Get();
  if (w.view && w.session) return &w;
  state.SkipWithError(("no offscreen GL: " + w.error).c_str());
  return nullptr;
}

// Walking the scene, choosing meshes and poses, laying out labels and UI: all CPU work of a frame.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
  Island* ready = Ready(state);
  if (!ready) return;
  Island& w = *ready;
  for (int i = 0; i < 5; ++i) w.view->Draw(w.session->scene(), w.screen);  // warm the buffers
  const long before = island::bench::AllocationCount();
  for (auto _ : state) {
    w.view->Submit(w.session->scene(), w.screen);
    benchmark::ClobberMemory();
  }
  Counters(state, w, island::bench::AllocationCount() - before);
}
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMicrosecond);

// The same plus drawing it and waiting for the driver (here the CPU rasteriser), on the
// phone-sized screen and on the desktop window's default size. The time is the whole process's
// CPU (the rasteriser's threads too); `cores_at_60hz` is what that costs a second at 60 frames.
void BM_DrawFrame(benchmark::State& state) {
  Island* ready = Ready(state);
  if (!ready) return;
  Island& w = *ready;
  const glm::ivec2 screen(state.range(0), state.range(1));
  for (int i = 0; i < 5; ++i) w.view->Draw(w.session->scene(), screen);
  glFinish();
  const long before = island::bench::AllocationCount();
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    w.view->Draw(w.session->scene(), screen);
    glFinish();
  }
  const double cpuPerFrame = (ProcessCpuSeconds() - cpuBefore) / double(state.iterations());
  w.view->Submit(w.session->scene(), screen);
  Counters(state, w, island::bench::AllocationCount() - before);
  state.counters["cores_at_60hz"] = cpuPerFrame * 60.0;
}
BENCHMARK(BM_DrawFrame)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A played frame: the game's step and the frame built on it.
void BM_StepAndSubmitFrame(benchmark::State& state) {
  Island* ready = Ready(state);
  if (!ready) return;
  Island& w = *ready;
  const long before = island::bench::AllocationCount();
  for (auto _ : state) {
    w.session->Step(1.0f / 60.0f);
    w.view->Submit(w.session->scene(), w.screen);
  }
  Counters(state, w, island::bench::AllocationCount() - before);
}
BENCHMARK(BM_StepAndSubmitFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
