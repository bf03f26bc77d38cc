// What seeing the player through palms and buildings costs: the per-frame decision on the CPU
// (which occluders hide a kept box, and their fades), and the extra see-through pass on the
// GPU (each faded occluder drawn depth-first, then blended). The GPU figure is Mesa's software
// rasteriser, so only the difference between solid and faded frames means anything.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneMeshTable.h"
#include "engine/render/SeeThroughFader.h"
#include "game/art/IslandArt.h"
#include "game/art/IslandMeshes.h"

namespace {

using namespace engine;

constexpr glm::vec2 kScreen{540.0f, 960.0f};

// The game's view: high in front of the player, looking down at him.
CameraView IslandCamera() {
  CameraView camera;
  camera.position = {0.0f, 23.0f, 23.0f};
  camera.rotation = CameraView::LookRotation(-camera.position);
  camera.fovYDegrees = 42.0f;
  camera.nearPlane = 0.5f;
  camera.farPlane = 300.0f;
  return camera;
}

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

// A grown island: 40 palms and buildings on a ring-ish spread; the first two stand between the
// camera and the player (at the origin), the rest hide nothing.
std::vector<glm::mat4> Occluders() {
  std::vector<glm::mat4> out{At({0.3f, 0.0f, 2.2f}), At({-0.8f, 0.0f, 1.4f})};
  for (int i = 0; out.size() < 40; ++i) {
    const float a = float(i) * 2.39996f, r = 6.0f + 10.0f * std::sqrt(float(i) / 40.0f);
    out.push_back(At({std::cos(a) * r, 0.0f, std::sin(a) * r - 4.0f}));
  }
  return out;
}

constexpr glm::vec3 kPersonLo{-0.4f, 0.0f, -0.3f}, kPersonHi{0.4f, 1.8f, 0.3f};
constexpr glm::vec3 kTreeLo{-1.5f, 0.0f, -1.5f}, kTreeHi{1.5f, 4.0f, 1.5f};

// One frame of the decision: the player and three workers kept in view, 40 occluders judged.
void BM_FaderFrame(benchmark::State& state) {
  const CameraView camera = IslandCamera();
  const glm::mat4 viewProjection =
      camera.ProjectionMatrix(kScreen.x / kScreen.y) * camera.ViewMatrix();
  const std::vector<glm::mat4> occluders = Occluders();
  const glm::mat4 kept[4] = {At({0, 0, 0}), At({6, 0, -8}), At({-6, 0, -8}), At({0, 0, -14})};
  SeeThroughFader fader;
  double time = 0.0;
  int faded = 0;
  auto frame = [&] {
    fader.Begin(viewProjection, kScreen, time += 1.0 / 60.0);
    for (const glm::mat4& k : kept) fader.KeepInView(k, kPersonLo, kPersonHi);
    faded = 0;
    for (size_t i = 0; i < occluders.size(); ++i)
      faded += fader.Fade(i + 1, occluders[i], kTreeLo, kTreeHi) > 0.0f;
    fader.End();
  };
  frame();  // warmed up: the fading occluders have their entries
  const int64_t before = island::bench::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      double(island::bench::AllocationCount() - before) / double(state.iterations());
  state.counters["faded"] = faded;
  state.counters["peepholes"] = double(fader.Peepholes().size());
}
BENCHMARK(BM_FaderFrame)->Unit(benchmark::kMicrosecond);

struct Gpu {
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<Renderer> renderer;
  SceneMeshTable looks;
  MeshId sea = kNoMesh, island = kNoMesh, palm = kNoMesh, player = kNoMesh;
  std::string error;
};

Gpu& GetGpu() {
  static Gpu* gpu = [] {
    auto* g = new Gpu();
    WindowOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.width = int(kScreen.x);
    options.height = int(kScreen.y);
    g->window = SdlWindow::Open(options, &g->error);
    if (!g->window) return g;
    g->renderer = std::make_unique<Renderer>();
    if (!g->renderer->Init(Renderer::Options{}, &g->error) ||
        !island::RegisterIslandArt(*g->renderer, g->looks, &g->error)) {
      g->renderer.reset();
      return g;
    }
    g->sea = g->renderer->FindMesh("sea");
    g->island = g->renderer->FindMesh("island");
    g->palm = g->renderer->FindMesh("palm");
    g->player = g->renderer->FindMesh("worker");
    return g;
  }();
  return *gpu;
}

// A whole frame with the first `faded` occluders drawn see-through around the player.
void BM_RenderedFrame(benchmark::State& state) {
  Gpu& g = GetGpu();
  if (!g.renderer) {
    state.SkipWithError(("no offscreen OpenGL: " + g.error).c_str());
    return;
  }
  const size_t faded = size_t(state.range(0));
  const std::vector<glm::mat4> occluders = Occluders();
  const CameraView camera = IslandCamera();
  const glm::mat4 viewProjection =
      camera.ProjectionMatrix(kScreen.x / kScreen.y) * camera.ViewMatrix();
  SeeThroughFader fader;
  fader.Begin(viewProjection, kScreen, 0.0);
  fader.KeepInView(glm::mat4(1.0f), kPersonLo, kPersonHi);
  Renderer& r = *g.renderer;
  for (auto _ : state) {
    r.BeginFrame(g.window->DrawableSize());
    r.SetCamera(camera);
    r.Submit(g.sea, glm::vec4(1.0f), At({0.0f, island::IslandMeshes::kSeaLevel, 0.0f}));
    r.Submit(g.island, glm::vec4(1.0f), glm::mat4(1.0f));
    r.Submit(g.player, glm::vec4(1.0f), glm::mat4(1.0f));
    if (faded > 0) r.AddPeephole(fader.Peepholes()[0]);
    for (size_t i = 0; i < occluders.size(); ++i) {
      if (i < faded)
        r.SubmitSeeThrough(g.palm, glm::vec4(1.0f), occluders[i], 0.25f);
      else
        r.Submit(g.palm, glm::vec4(1.0f), occluders[i]);
    }
    r.EndFrame();
    glFinish();
  }
  state.counters["draw_calls"] = r.LastFrame().sceneDrawCalls;
}
BENCHMARK(BM_RenderedFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
