// What the late island asks of a phone's GPU through the game's own camera, wherever the player
// walks: fragments shaded per screen pixel (counted in the stencil of a second drawing of the
// frame) and triangles, with nine helpers and with fifty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "OffscreenGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/HelperManager.h"

namespace island::test {
namespace {

// Every spot of the island, by store key: palms, factories, the home and the robinsons' hut.
constexpr const char* kEverySpot[] = {
    "coconut-0",  "factory-1",  "coconut-2",   "coconut-3",  "factory-4",  "home-5",
    "coconut-6",  "factory-7",  "robinsons-8", "coconut-9",  "coconut-10", "coconut-11",
    "coconut-12", "coconut-13", "coconut-14",  "coconut-15", "coconut-16", "factory-17",
    "factory-18", "factory-19", "factory-20"};

// Where the player stands for a frame: the start, among the western palms, by the eastern
// factories, before the home's full tribune, at the hut, and in the thick of the palm grove.
constexpr glm::vec2 kPlaces[] = {{0.0f, 6.0f},  {-9.0f, -1.5f}, {11.5f, -2.5f},
                                 {0.0f, -7.5f}, {17.0f, 10.5f}, {-8.0f, -7.0f}};

// The late island: every spot bought, the nine helpers one hires, two minutes of play.
std::unique_ptr<GameSession> LateIsland() {
  IslandOptions options;
  options.dataDir = OffscreenGame::TempDir("island-render-gpu").string();
  {
    engine::PreferenceStore store(std::filesystem::path(options.dataDir) /
                                  engine::PreferenceStore::kFileName);
    store.SetInt("helper_hire_level", 10);
    for (const char* key : kEverySpot) store.SetInt(key, 1);
  }
  auto session = OffscreenGame::NewSession(options);
  OffscreenGame::Run(*session, 120.0);
  // Frames are measured with the tutorial gone, as in play.
  if (engine::GameObject* tutorial = session->scene().Find("Canvas/Tutorial"))
    tutorial->SetActive(false);
  return session;
}

// Puts the player at `place` and lets the camera catch up.
void StandAt(GameSession& session, glm::vec2 place) {
  engine::GameObject* player = session.scene().Find("Player");
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition({place.x, 0.0f, place.y});
  OffscreenGame::Run(session, 1.0);
}

class GpuCostTest : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_GL(); }
  void TearDown() override {
    if (OffscreenGame::Renderer()) OffscreenGame::Renderer()->SetCulling(true);
  }
};

TEST_F(GpuCostTest, LateIslandShadesAtMostTwoAndAHalfFragmentsPerPixel) {
  auto session = LateIsland();
  engine::Renderer& renderer = *OffscreenGame::Renderer();
  double worst = 0.0, worstWorld = 0.0, worstRasterised = 0.0, worstUi = 0.0;
  for (const glm::vec2 place : kPlaces) {
    StandAt(*session, place);
    OffscreenGame::Draw(*session);
    engine::Renderer::Overdraw overdraw;
    std::string error;
    ASSERT_TRUE(renderer.MeasureOverdraw(&overdraw, &error)) << error;
    // Ground or sea lies under every pixel, and the depth test lets no more through than
    // were rasterised.
    EXPECT_GE(overdraw.world.perPixel, 1.0) << "at " << place.x << ", " << place.y;
    EXPECT_LE(overdraw.world.perPixel, overdraw.worldRasterised.perPixel);
    EXPECT_GT(overdraw.ui.perPixel, 0.0) << "the coin counter is drawn";
    EXPECT_LE(overdraw.Total(), 2.5) << "at " << place.x << ", " << place.y << ": world "
                                     << overdraw.world.perPixel << ", UI " << overdraw.ui.perPixel;
    worst = std::max(worst, overdraw.Total());
    worstWorld = std::max(worstWorld, overdraw.world.perPixel);
    worstRasterised = std::max(worstRasterised, overdraw.worldRasterised.perPixel);
    worstUi = std::max(worstUi, overdraw.ui.perPixel);
  }
  std::printf(
      "late island, worst of %zu places: %.2f fragments a pixel (world %.2f of %.2f "
      "rasterised, UI %.3f)\n",
      std::size(kPlaces), worst, worstWorld, worstRasterised, worstUi);
}

TEST_F(GpuCostTest, FiftyHelpersTakeUnderAHundredThousandTriangles) {
  auto session = LateIsland();
  // The rest added the way a hire adds one (a stored level stops at 10).
  for (int i = 9; i < 50; ++i) HelperManager::Instance()->OnUpgrade(UpgradeType::HelperHire);
  OffscreenGame::Run(*session, 30.0);
  ASSERT_EQ(HelperManager::Instance()->helperCount(), 50);
  uint64_t most = 0, mostShadow = 0;
  for (const glm::vec2 place : kPlaces) {
    StandAt(*session, place);
    OffscreenGame::Draw(*session);
    const engine::GpuWork gpu = OffscreenGame::Renderer()->LastFrame().gpu;
    // Every pass: the shadow map, the meshes, the sky and the UI.
    EXPECT_LT(gpu.triangles, 100000u) << "at " << place.x << ", " << place.y << ", of which "
                                      << gpu.depthOnlyTriangles << " into the shadow map";
    if (gpu.triangles > most) {
      most = gpu.triangles;
      mostShadow = gpu.depthOnlyTriangles;
    }
  }
  std::printf("fifty helpers, most of %zu places: %llu triangles (%llu into the shadow map)\n",
              std::size(kPlaces), static_cast<unsigned long long>(most),
              static_cast<unsigned long long>(mostShadow));
}

TEST_F(GpuCostTest, LeavingOutWhatCannotBeSeenChangesNoPixel) {
  auto session = LateIsland();
  engine::Renderer& renderer = *OffscreenGame::Renderer();
  for (const glm::vec2 place : {kPlaces[0], kPlaces[3], kPlaces[4]}) {
    StandAt(*session, place);
    renderer.SetCulling(false);
    const engine::PixelBuffer everything = OffscreenGame::Draw(*session);
    const engine::FrameStats all = renderer.LastFrame();
    renderer.SetCulling(true);
    const engine::PixelBuffer seen = OffscreenGame::Draw(*session);
    const engine::FrameStats culled = renderer.LastFrame();
    EXPECT_EQ(all.culled, 0u);
    EXPECT_GT(culled.culled, all.instances / 4) << "most of the island is out of view";
    EXPECT_LT(culled.gpu.triangles, all.gpu.triangles);
    EXPECT_LT(culled.gpu.depthOnlyTriangles, all.gpu.depthOnlyTriangles);
    EXPECT_EQ(CountDifferent(everything, seen, 0, 0, seen.width, seen.height, 0), 0)
        << "at " << place.x << ", " << place.y;
    if (place == kPlaces[3]) OffscreenGame::Keep(seen, "gpu-culled-tribune.png");
  }
}

}  // namespace
}  // namespace island::test
