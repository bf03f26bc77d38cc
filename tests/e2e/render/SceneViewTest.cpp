// The island drawn as a player sees it: the world, its price labels and fills, the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OffscreenGame.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneMeshTable.h"
#include "engine/render/WorldDrawer.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiDrawList.h"
#include "game/characters/HelperManager.h"
#include "game/characters/PlayerController.h"

namespace island::test {
namespace {

engine::GameObject& Find(GameSession& s, const char* path) {
  engine::GameObject* o = s.scene().Find(path);
  if (!o) throw std::runtime_error(std::string("no object ") + path);
  return *o;
}

// Puts the main camera at `position` looking at `target`, until the next step moves it back.
void AimCamera(GameSession& s, glm::vec3 position, glm::vec3 target, float fov = 0.0f) {
  engine::Camera* camera = engine::Camera::Main(s.scene());
  ASSERT_NE(camera, nullptr);
  camera->transform().SetPosition(position);
  camera->transform().SetRotation(engine::LookRotation(target - position));
  if (fov > 0.0f) camera->fieldOfView = fov;
}

// The first touch belongs to the tutorial overlay: tap it away so the world shows undimmed.
void DismissTutorial(GameSession& s) {
  const glm::vec2 centre = glm::vec2(OffscreenGame::kScreen) * 0.5f;
  s.scene().input().PushPointer({engine::PointerEvent::Type::Down, centre, 0});
  s.Step(1.0f / 60.0f);
  s.scene().input().PushPointer({engine::PointerEvent::Type::Up, centre, 0});
  OffscreenGame::Run(s, 0.2);
}

float Luminance(glm::vec4 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

int CountWhere(const engine::PixelBuffer& p, int x, int y, int w, int h, bool (*test)(glm::vec4)) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += test(PixelAt(p, i, j)) ? 1 : 0;
  return n;
}

class SceneViewTest : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_GL(); }
};

TEST_F(SceneViewTest, OverviewShowsSkySeaIslandAndTheGoldLabel) {
  auto session = OffscreenGame::NewSession();
  OffscreenGame::Run(*session, 0.5);
  DismissTutorial(*session);
  // From far out over the south shore: sky at the top, sea in front, the island in the middle.
  AimCamera(*session, {0, 40, 110}, {0, 0, 0}, 60.0f);
  const engine::PixelBuffer frame = OffscreenGame::Draw(*session);
  OffscreenGame::Keep(frame, "render_overview.png");
  ASSERT_EQ(frame.width, OffscreenGame::kScreen.x);
  ASSERT_EQ(frame.height, OffscreenGame::kScreen.y);

  const engine::WorldDrawer& world = OffscreenGame::View()->World();
  const glm::vec4 sky = AverageColour(frame, 10, 930, 120, 20);
  EXPECT_GT(sky.b, 170.0f) << "sky";
  EXPECT_GT(sky.b, sky.r + 15.0f) << "sky";
  const glm::vec3 seaAt = world.Project({0.0f, -0.25f, 66.0f});
  const glm::vec4 sea = AverageColour(frame, int(seaAt.x) - 4, int(seaAt.y) - 4, 9, 9);
  EXPECT_GT(sea.b, sea.r + 40.0f) << "sea at " << seaAt.x << "," << seaAt.y;
  const glm::vec3 sandAt = world.Project({0.0f, 0.0f, 18.0f});
  const glm::vec4 sand = AverageColour(frame, int(sandAt.x) - 4, int(sandAt.y) - 4, 9, 9);
  EXPECT_GT(sand.r, sand.b + 40.0f) << "sand at " << sandAt.x << "," << sandAt.y;
  EXPECT_GT(sand.r, 170.0f) << "sand";

  // The gold counter sits at the top centre: 380 x 120 canvas units 50 below the top, at
  // half scale on this screen. Its dark digits are there, and gone with its text.
  const int boxX = 270 - 95, boxY = 960 - 25 - 60, boxW = 190, boxH = 60;
  auto dark = [](glm::vec4 c) { return Luminance(c) < 110.0f; };
  const int digits = CountWhere(frame, boxX, boxY, boxW, boxH, dark);
  EXPECT_GT(digits, 40);
  Find(*session, "Canvas/InGame/Gold/Value").GetComponent<engine::Label>()->SetText("");
  const engine::PixelBuffer blank = OffscreenGame::Draw(*session);
  EXPECT_LT(CountWhere(blank, boxX, boxY, boxW, boxH, dark), digits / 4);
  EXPECT_EQ(CountDifferent(frame, blank, 0, 0, frame.width, boxY), 0) << "only the counter changes";
}

TEST_F(SceneViewTest, SpotShowsItsPriceAndFillOnTheGround) {
  auto session = OffscreenGame::NewSession();
  OffscreenGame::Run(*session, 0.5);
  DismissTutorial(*session);
  engine::GameObject& spot = Find(*session, "Spots/PalmSpot0");
  const glm::vec3 at = spot.transform().position();
  AimCamera(*session, at + glm::vec3(0, 13, 11), at);
  auto* price =
      spot.transform().Find("Value/CoinLeftText")->gameObject().GetComponent<engine::Label>();
  auto* fill = spot.transform().Find("Progress")->gameObject().GetComponent<engine::Image>();
  ASSERT_NE(price, nullptr);
  ASSERT_NE(fill, nullptr);
  price->SetText("10");
  fill->fillAmount = 0.0f;
  const engine::PixelBuffer shown = OffscreenGame::Draw(*session);
  OffscreenGame::Keep(shown, "render_spot_price.png");
  const engine::WorldDrawer& world = OffscreenGame::View()->World();
  EXPECT_GE(world.LastStats().worldLabels, 1u);
  const glm::vec3 labelAt = world.Project(price->transform().position());
  ASSERT_GT(labelAt.z, 0.0f);

  // White glyphs with a dark rim at the label's projected place, and nowhere else new.
  const int bx = int(labelAt.x) - 80, by = int(labelAt.y) - 50, bw = 160, bh = 100;
  auto white = [](glm::vec4 c) { return std::min({c.r, c.g, c.b}) > 225.0f; };
  EXPECT_GT(CountWhere(shown, bx, by, bw, bh, white), 30);
  price->SetText("");
  const engine::PixelBuffer hidden = OffscreenGame::Draw(*session);
  EXPECT_LT(CountWhere(hidden, bx, by, bw, bh, white), 5);
  const int changed = CountDifferent(shown, hidden, 0, 0, shown.width, shown.height);
  EXPECT_GT(changed, 30);
  EXPECT_EQ(changed, CountDifferent(shown, hidden, bx, by, bw, bh))
      << "the price is drawn at its spot";

  // Half a fill lights a ring on the plate around the label.
  fill->fillAmount = 0.5f;
  const engine::PixelBuffer half = OffscreenGame::Draw(*session);
  const glm::vec3 centre = world.Project(fill->transform().position());
  const int ring = CountDifferent(hidden, half, int(centre.x) - 120, int(centre.y) - 90, 240, 180);
  EXPECT_GT(ring, 300);
  EXPECT_EQ(ring, CountDifferent(hidden, half, 0, 0, half.width, half.height));
  fill->fillAmount = 1.0f;
  const engine::PixelBuffer full = OffscreenGame::Draw(*session);
  EXPECT_GT(CountDifferent(hidden, full, 0, 0, full.width, full.height), ring * 3 / 2);

  // Behind the camera, world labels are not drawn at a mirrored place.
  price->SetText("10");
  AimCamera(*session, {0.0f, 5.0f, 60.0f}, {0.0f, 5.0f, 120.0f});
  OffscreenGame::Draw(*session);
  EXPECT_EQ(world.LastStats().worldLabels, 0u);
}

TEST_F(SceneViewTest, FullIslandWithTwentyHelpersIsDrawnInFewDrawCallsWithoutReuploads) {
  IslandOptions options;
  options.dataDir = OffscreenGame::TempDir("island-render-helpers").string();
  {
    engine::PreferenceStore store(std::filesystem::path(options.dataDir) /
                                  engine::PreferenceStore::kFileName);
    store.SetInt("helper_hire_level", 10);  // nine helpers, the most one hires
  }
  auto session = OffscreenGame::NewSession(options);
  OffscreenGame::Run(*session, 0.1);
  // Eleven more, added the way a hire adds one (a stored level stops at 10).
  for (int i = 0; i < 11; ++i) HelperManager::Instance()->OnUpgrade(UpgradeType::HelperHire);
  OffscreenGame::Run(*session, 2.9);
  std::vector<engine::GameObject*> helpers;
  session->scene().FindAllWithTag("Helper", helpers);
  ASSERT_EQ(helpers.size(), 20u);
  // All of the island in view, with the manager panel open over it.
  AimCamera(*session, {0, 70, 60}, {0, 0, -2}, 60.0f);
  Find(*session, "Canvas/InGame/ManagerPanel").SetActive(true);
  OffscreenGame::Draw(*session);
  const engine::FrameStats& stats = OffscreenGame::View()->LastFrame();
  const engine::WorldDrawer::Stats& drawn = OffscreenGame::View()->World().LastStats();
  EXPECT_EQ(drawn.unknownMeshes, 0u);
  // Twenty helpers, the three spots open at a time and at least three buildings.
  EXPECT_GE(drawn.meshes, 20u + 3u + 3u);
  // The player, twenty helpers and the worker, posed as rigs whose parts are instanced.
  EXPECT_EQ(drawn.posed, 22u);
  EXPECT_EQ(stats.rejected, 0u);
  EXPECT_LE(stats.drawCalls, 100u)
      << stats.sceneDrawCalls << " scene + " << stats.uiDrawCalls << " UI";
  const uint64_t uploads = OffscreenGame::View()->Canvases().Textures().Uploads();
  EXPECT_GT(uploads, 0u);
  OffscreenGame::Run(*session, 0.5);
  AimCamera(*session, {0, 70, 60}, {0, 0, -2}, 60.0f);
  OffscreenGame::Keep(OffscreenGame::Draw(*session), "render_helpers.png");
  EXPECT_EQ(OffscreenGame::View()->Canvases().Textures().Uploads(), uploads)
      << "pictures are uploaded once";
}

TEST(WorldDrawerTest, StartsWithoutAnyGameMeshAndSaysWhichLookLacksOne) {
  SKIP_WITHOUT_GL();
  // A renderer of its own, in the same context: it has no mesh at all.
  engine::Renderer bare;
  std::string error;
  ASSERT_TRUE(bare.Init(engine::Renderer::Options{}, &error)) << error;
  engine::WorldDrawer drawer(bare);
  EXPECT_TRUE(drawer.Init(&error)) << error;

  // Without a look, a mesh name is drawn as the renderer's mesh of that name, if it has one.
  engine::MeshBuilder b;
  b.AddBox({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1, 1, 1});
  ASSERT_NE(bare.AddMesh("crate", b.Build(), true, &error), engine::kNoMesh) << error;
  engine::Scene scene;
  scene.CreateObject("Crate")->AddComponent<engine::MeshRenderer>()->mesh = "crate";
  scene.CreateObject("Ghost")->AddComponent<engine::MeshRenderer>()->mesh = "ghost";
  bare.BeginFrame({64, 64});
  drawer.Draw(scene, {64, 64});
  bare.EndFrame();
  EXPECT_EQ(drawer.LastStats().meshes, 1u);
  EXPECT_EQ(drawer.LastStats().unknownMeshes, 1u);

  engine::SceneMeshTable::Entry look;
  look.sceneName = "barrel";
  look.mesh = "crate";
  look.poses = {{"rolling", "barrel_rolling", 0.0f}};
  ASSERT_TRUE(drawer.Looks().Add(look, &error)) << error;
  EXPECT_FALSE(drawer.Looks().Add(look, &error)) << "a scene name has one look";
  EXPECT_EQ(error, "scene mesh \"barrel\" already has a look");
  EXPECT_FALSE(drawer.Init(&error));
  EXPECT_EQ(error, "the renderer has no mesh \"barrel_rolling\" for scene mesh \"barrel\"");
}

// Pixels of `who` in a frame: those inside its box on screen that change when it is left out.
// It is left out by shrinking it to nothing inside bounds grown to match, so its box, and the
// peephole kept around it, stay where they are.
struct Seen {
  engine::PixelBuffer with;
  int pixels = 0;
  uint32_t seeThrough = 0;                  // occluders drawn see-through in `with`
  std::vector<engine::Peephole> peepholes;  // those of `with`
};
Seen PixelsOf(GameSession& s, engine::MeshRenderer& who) {
  const engine::WorldDrawer& world = OffscreenGame::View()->World();
  Seen seen;
  seen.with = OffscreenGame::Draw(s);
  seen.seeThrough = world.LastStats().seeThrough;
  const auto holes = world.SeeThrough().Peepholes();
  seen.peepholes.assign(holes.begin(), holes.end());
  constexpr float kShrink = 1e-3f;
  const glm::vec3 scale = who.transform().localScale();
  const glm::vec3 centre = who.boundsCenter, size = who.boundsSize;
  who.transform().SetLocalScale(scale * kShrink);
  who.boundsCenter = centre / kShrink;
  who.boundsSize = size / kShrink;
  const engine::PixelBuffer without = OffscreenGame::Draw(s);
  who.transform().SetLocalScale(scale);
  who.boundsCenter = centre;
  who.boundsSize = size;
  glm::vec2 lo(1e9f), hi(-1e9f);
  const glm::mat4& m = who.transform().localToWorldMatrix();
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        who.boundsCenter +
        0.5f * who.boundsSize * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec2 at(world.Project(glm::vec3(m * glm::vec4(corner, 1.0f))));
    lo = glm::min(lo, at);
    hi = glm::max(hi, at);
  }
  seen.pixels = CountDifferent(seen.with, without, int(lo.x) - 4, int(lo.y) - 4,
                               int(hi.x - lo.x) + 8, int(hi.y - lo.y) + 8);
  return seen;
}

// Pixels that differ between two frames outside every one of `holes`.
int DifferentOutside(const std::vector<engine::Peephole>& holes, const engine::PixelBuffer& a,
                     const engine::PixelBuffer& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      bool inside = false;
      for (const engine::Peephole& h : holes)
        inside = inside || glm::length(glm::vec2(x, y) + 0.5f - h.centre) < h.radius + 2.0f;
      if (inside) continue;
      const glm::vec4 d = glm::abs(PixelAt(a, x, y) - PixelAt(b, x, y));
      if (std::max({d.r, d.g, d.b}) > 24.0f) ++count;
    }
  }
  return count;
}

// A palm's canopy or a factory between the camera and the player, the machine in front of
// its worker, a palm in front of a helper: who must be seen shows through, counted against the
// same frame with the occluder taken away; with the fade switched off the occluder really
// hides them.
TEST_F(SceneViewTest, ThePlayerWorkersAndHelpersAreSeenThroughWhatStandsInFront) {
  struct Case {
    const char* what;
    const char* who;  // "Helper": the hired helper's model
    const char* occluder;
    glm::vec3 player;     // where the player stands (the helper, when it is the one to see)
    const char* picture;  // kept as <picture>.png, and <picture>_solid.png without the fade
  };
  const Case cases[] = {
      {"the player behind a palm",
       "Player/Model",
       "StarterPalm",
       {-4.2f, 0.0f, -4.3f},
       "render_see_through_palm"},
      {"the player behind a factory",
       "Player/Model",
       "StarterFactory/Building",
       {4.5f, 0.0f, -5.15f},
       "render_see_through_factory"},
      {"the worker behind his machine",
       "StarterFactory/worker",
       "StarterFactory/Building",
       {2.5f, 0.0f, 1.5f},
       "render_see_through_worker"},
      {"a helper behind a palm",
       "Helper",
       "StarterPalm",
       {-4.2f, 0.0f, -4.3f},
       "render_see_through_helper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool helper = std::string(c.who) == "Helper";
    IslandOptions options;
    if (helper) {
      options.dataDir = OffscreenGame::TempDir("island-render-helper-behind").string();
      engine::PreferenceStore store(std::filesystem::path(options.dataDir) /
                                    engine::PreferenceStore::kFileName);
      store.SetInt("helper_hire_level", 2);  // one helper
    }
    auto session = OffscreenGame::NewSession(options);
    OffscreenGame::Run(*session, 0.5);
    DismissTutorial(*session);
    engine::GameObject* seen = nullptr;
    if (helper) {
      // The helper is held still behind the palm; the player, whom the camera follows, stands
      // aside in front of it, out of the palm's way.
      std::vector<engine::GameObject*> helpers;
      session->scene().FindAllWithTag("Helper", helpers);
      ASSERT_EQ(helpers.size(), 1u);
      if (auto* agent = helpers[0]->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
      if (auto* walker = helpers[0]->GetComponent<PlayerController>()) walker->SetEnabled(false);
      helpers[0]->transform().SetPosition(c.player);
      Find(*session, "Player").transform().SetPosition(c.player + glm::vec3(2.5f, 0.0f, 1.0f));
      if (engine::Transform* model = helpers[0]->transform().Find("Model"))
        seen = &model->gameObject();
    } else {
      Find(*session, "Player").transform().SetPosition(c.player);
      seen = &Find(*session, c.who);
    }
    OffscreenGame::Run(*session, 1.0);  // the camera catches up, the fade settles
    ASSERT_TRUE(seen);
    auto* who = seen->GetComponent<engine::MeshRenderer>();
    auto* occluder = Find(*session, c.occluder).GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(who && occluder);
    ASSERT_TRUE(occluder->fadesWhenHiding);

    const Seen through = PixelsOf(*session, *who);
    EXPECT_GE(through.seeThrough, 1u);
    OffscreenGame::Keep(through.with, std::string(c.picture) + ".png");
    occluder->fadesWhenHiding = false;
    const Seen solid = PixelsOf(*session, *who);
    OffscreenGame::Keep(solid.with, std::string(c.picture) + "_solid.png");
    occluder->SetEnabled(false);
    const Seen open = PixelsOf(*session, *who);
    occluder->SetEnabled(true);
    occluder->fadesWhenHiding = true;

    ASSERT_GT(open.pixels, 150) << "too small on screen to judge";
    const int hidden = open.pixels - solid.pixels;
    EXPECT_GT(hidden, open.pixels * 3 / 10) << "the occluder hides little of them here";
    EXPECT_GT(through.pixels - solid.pixels, hidden * 6 / 10)
        << through.pixels << " pixels show of " << open.pixels << ", " << solid.pixels
        << " without the fade";
    // Away from the peepholes the occluder is drawn as ever, shadows and all.
    EXPECT_LT(DifferentOutside(through.peepholes, through.with, solid.with), 40);
  }
}

}  // namespace
}  // namespace island::test
