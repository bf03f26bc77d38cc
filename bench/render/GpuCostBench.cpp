// What a phone's GPU is asked for per frame of the late island (every spot bought, the nine
// helpers one hires, two minutes of play) and of the same island with fifty helpers, on a
// 1080 x 1920 screen through the game's own camera, with the player standing at six places
// (and each once more with nothing culled, for comparison):
// triangles, draw calls, state changes, uniforms and uploads (counted at the GL entry points),
// the GPU memory held, and the fragments shaded per screen pixel (counted in a stencil by
// drawing the frame again). The time per frame is Mesa's software rasteriser's, not a phone's;
// the counters are the point.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/GameSession.h"
#include "bench/render/BenchWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/GpuCounters.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"
#include "engine/storage/PreferenceStore.h"
#include "game/art/CharacterRigs.h"
#include "game/art/IslandArt.h"
#include "game/characters/HelperManager.h"

namespace {

constexpr glm::ivec2 kScreen{1080, 1920};

// Every spot of the island, by store key: palms, factories, the home and the robinsons' hut.
constexpr const char* kEverySpot[] = {
    "coconut-0",  "factory-1",  "coconut-2",   "coconut-3",  "factory-4",  "home-5",
    "coconut-6",  "factory-7",  "robinsons-8", "coconut-9",  "coconut-10", "coconut-11",
    "coconut-12", "coconut-13", "coconut-14",  "coconut-15", "coconut-16", "factory-17",
    "factory-18", "factory-19", "factory-20"};

// Where the player stands: the start, among the western palms, by the eastern factories,
// before the home's full tribune, at the hut, and in the thick of the palm grove.
struct Place {
  const char* name;
  glm::vec2 at;
};
constexpr Place kPlaces[] = {
    {"start", {0.0f, 6.0f}},    {"west_palms", {-9.0f, -1.5f}}, {"east_factories", {11.5f, -2.5f}},
    {"tribune", {0.0f, -7.5f}}, {"hut", {17.0f, 10.5f}},        {"palm_grove", {-8.0f, -7.0f}}};

struct Island {
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<island::CharacterRigs> rigs;
  std::unique_ptr<engine::SceneView> view;
  std::unique_ptr<island::GameSession> session;
  std::filesystem::path dataDir;
  int helpers = 0;
  engine::GpuMemory before;  // held before the island's renderer was made
  std::string error;
};

Island& Shared() {
  static Island* island = new Island;  // kept to the end of the process, as the window is
  return *island;
}

// The session's data directory goes when the program ends.
struct RemoveDataDir {
  ~RemoveDataDir() {
    std::error_code ec;
    if (!Shared().dataDir.empty()) std::filesystem::remove_all(Shared().dataDir, ec);
  }
} removeDataDir;

void Run(island::GameSession& session, double seconds) {
  for (int i = 0; i < int(seconds * 60.0); ++i) session.Step(1.0f / 60.0f);
}

// The renderer, art and rigs, once.
bool MakeRenderer(Island& w) {
  if (w.view) return true;
  if (!island::bench::BenchWindow(&w.error)) return false;
  w.before = engine::GpuCounters::Memory();
  w.renderer = std::make_unique<engine::Renderer>();
  engine::Renderer::Options options;
  options.countGpuWork = true;
  if (!w.renderer->Init(options, &w.error)) return false;
  w.view = std::make_unique<engine::SceneView>(*w.renderer);
  if (!island::RegisterIslandArt(*w.renderer, w.view->Looks(), &w.error) || !w.view->Init(&w.error))
    return false;
  w.rigs = std::make_unique<island::CharacterRigs>(island::GameSession::AssetDir() / "clips");
  w.rigs->Install(*w.renderer, w.view->World());
  return true;
}

// The late island with `helpers` hired helpers (a new session when the count changes: the
// game's managers are scene singletons, so one session plays at a time).
Island* Ready(benchmark::State& state, int helpers) {
  Island& w = Shared();
  if (!MakeRenderer(w)) {
    state.SkipWithError(("no offscreen GL: " + w.error).c_str());
    return nullptr;
  }
  if (w.session && w.helpers == helpers) return &w;
  w.session.reset();
  if (!w.dataDir.empty()) std::filesystem::remove_all(w.dataDir);
  std::random_device seed;
  w.dataDir =
      std::filesystem::temp_directory_path() / ("island-bench-gpu-" + std::to_string(seed()));
  std::filesystem::create_directories(w.dataDir);
  {
    engine::PreferenceStore store(w.dataDir / engine::PreferenceStore::kFileName);
    store.SetInt("helper_hire_level", 10);  // nine helpers, the most one hires
    for (const char* key : kEverySpot) store.SetInt(key, 1);
  }
  island::IslandOptions options;
  options.dataDir = w.dataDir.string();
  w.session = std::make_unique<island::GameSession>(options, true);
  w.session->Step(1.0f / 60.0f);
  // The rest added the way a hire adds one (a stored level stops at 10).
  for (int i = 9; i < helpers; ++i)
    island::HelperManager::Instance()->OnUpgrade(island::UpgradeType::HelperHire);
  Run(*w.session, 120.0);
  // Frames are measured with the tutorial gone, as in play.
  if (engine::GameObject* tutorial = w.session->scene().Find("Canvas/Tutorial"))
    tutorial->SetActive(false);
  w.helpers = helpers;
  return &w;
}

double Megabytes(int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// One row: the player at one place, frames drawn and finished; then the frame's counts and
// its overdraw.
void GpuCost(benchmark::State& state, int helpers) {
  Island* ready = Ready(state, helpers);
  if (!ready) return;
  Island& w = *ready;
  const Place& place = kPlaces[state.range(0)];
  // Culling on (as the game draws) or off, every instance in every pass, for comparison.
  w.renderer->SetCulling(state.range(1) != 0);
  engine::GameObject* player = w.session->scene().Find("Player");
  if (!player) {
    state.SkipWithError("the scene has no Player");
    return;
  }
  player->transform().SetPosition({place.at.x, 0.0f, place.at.y});
  Run(*w.session, 1.0);                                                   // the camera catches up
  for (int i = 0; i < 3; ++i) w.view->Draw(w.session->scene(), kScreen);  // buffers grow
  for (auto _ : state) {
    w.view->Draw(w.session->scene(), kScreen);
    glFinish();
  }
  const engine::FrameStats& s = w.renderer->LastFrame();
  const engine::GpuWork& gpu = s.gpu;
  state.SetLabel(std::string(place.name) + (state.range(1) ? "" : " unculled"));
  state.counters["helpers"] = helpers;
  state.counters["instances"] = s.instances;
  state.counters["culled"] = s.culled;
  state.counters["triangles"] = double(gpu.triangles);
  state.counters["shadow_triangles"] = double(gpu.depthOnlyTriangles);
  state.counters["draw_calls"] = double(gpu.drawCalls);
  state.counters["state_changes"] = double(gpu.stateChanges);
  state.counters["state_calls"] = double(gpu.stateCalls);
  state.counters["program_changes"] = double(gpu.programChanges);
  state.counters["texture_changes"] = double(gpu.textureChanges);
  state.counters["uniform_calls"] = double(gpu.uniformCalls);
  state.counters["upload_kb"] = double(gpu.uploadBytes) / 1024.0;
  const engine::GpuMemory& held = engine::GpuCounters::Memory();
  state.counters["texture_mb"] = Megabytes(held.textureBytes - w.before.textureBytes);
  state.counters["target_mb"] = Megabytes(held.targetBytes - w.before.targetBytes);
  state.counters["buffer_mb"] = Megabytes(held.bufferBytes - w.before.bufferBytes);
  engine::Renderer::Overdraw overdraw;
  std::string error;
  if (!w.renderer->MeasureOverdraw(&overdraw, &error)) {
    state.SkipWithError(("overdraw: " + error).c_str());
    return;
  }
  state.counters["overdraw"] = overdraw.Total();
  state.counters["overdraw_world"] = overdraw.world.perPixel;
  state.counters["rasterised_world"] = overdraw.worldRasterised.perPixel;
  state.counters["overdraw_ui"] = overdraw.ui.perPixel;
  state.counters["most_in_a_pixel"] = overdraw.world.most + overdraw.ui.most;
  w.renderer->SetCulling(true);
}

void BM_GpuCostLateIsland(benchmark::State& state) { GpuCost(state, 9); }
BENCHMARK(BM_GpuCostLateIsland)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kPlaces)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GpuCostFiftyHelpers(benchmark::State& state) { GpuCost(state, 50); }
BENCHMARK(BM_GpuCostFiftyHelpers)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kPlaces)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
