// Every mesh of the island is drawn at the size and place its object's bounds say.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/render/SceneMeshTable.h"
#include "engine/render/WorldDrawer.h"
#include "game/art/IslandArt.h"
#include "game/art/IslandMeshes.h"
#include "game/art/SignArt.h"
#include "game/art/TribuneArt.h"
#include "tests/game/fixture/GameWorld.h"

namespace island::test {
namespace {

// Axis-aligned box grown point by point. It starts inside out, so the first Add sets both corners;
// Size and Centre mean nothing before that.
struct Box {
  glm::vec3 min{1e9f}, max{-1e9f};
  void Add(glm::vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  glm::vec3 Size() const { return max - min; }
  glm::vec3 Centre() const { return (min + max) * 0.5f; }
};

// Bounds of a transformed box. All eight corners are needed because a rotation can make any of
// them the outermost: a unit cube turned 45 degrees about y becomes about 1.41 wide. The bits of i
// choose the corner, so i = 5 takes hi.x, lo.y, hi.z.
Box Transformed(const glm::mat4& m, glm::vec3 lo, glm::vec3 hi) {
  Box box;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    box.Add(glm::vec3(m * glm::vec4(corner, 1.0f)));
  }
  return box;
}

void Collect(engine::Scene& scene, std::vector<const engine::MeshRenderer*>& out) {
  std::vector<engine::Transform*> stack;
  engine::WalkTrees(scene.roots(), stack, [&](engine::Transform& t) {
    // Nothing below an inactive object is active in the hierarchy, so the whole subtree can be
    // passed over.
    if (!t.gameObject().activeInHierarchy()) return engine::TreeWalk::SkipChildren;
    if (auto* mr = t.gameObject().GetComponent<engine::MeshRenderer>()) out.push_back(mr);
    return engine::TreeWalk::Continue;
  });
}

// Compares matrices and bounds only, so it needs no window or GL context and runs where the
// drawing tests skip.
TEST(PlacementTest, DrawnMeshesFillTheirObjectsBounds) {
  island::testing::GameWorld world;
  world.LoadIsland();
  world.Run(20.0);  // palms have grown coconuts, some cracked into halves
  // Every kind the game makes, including what only appears in play.
  for (const char* name : {"Coconut", "CoconutHalf", "GoldNugget", "Helper", "Home", "Robinsons"}) {
    // Clones come from the game's own templates, so their mesh names and bounds are the ones used
    // in play.
    world.scene().Clone(*world.Template(name));
  }
  world.Step(1);
  std::vector<const engine::MeshRenderer*> renderers;
  Collect(world.scene(), renderers);

  std::map<std::string, engine::MeshData> meshes;
  // The three catalogues share one map keyed by mesh name; a name found in two of them would keep
  // the later mesh.
  for (const auto& e : IslandMeshes::Catalog()) meshes[std::string(e.name)] = e.build();
  for (const auto& e : TribuneArt::Catalog()) meshes[std::string(e.name)] = e.build();
  for (const auto& e : SignArt::Catalog()) meshes[std::string(e.name)] = e.build();
  engine::SceneMeshTable looks;
  AddIslandLooks(looks);
  std::map<std::string, int> seen;
  for (const engine::MeshRenderer* mr : renderers) {
    // A scene mesh name leads to a look, and the look names the mesh to draw, so the two names may
    // differ. A missing look ends the test here, as the lines below dereference the entry.
    const engine::SceneMeshTable::Entry* entry = looks.Find(mr->mesh);
    ASSERT_NE(entry, nullptr) << mr->mesh;
    const engine::MeshData& mesh = meshes.at(std::string(entry->mesh));
    const glm::mat4 placed = engine::WorldDrawer::Placement(*mr, entry, {0.0f, -0.7f, -0.7f});
    const Box drawn = Transformed(placed, mesh.boundsMin, mesh.boundsMax);
    // From here to the end of the loop body `world` is this object's matrix and hides the
    // GameWorld above.
    const glm::mat4 world = mr->transform().localToWorldMatrix();
    const Box wanted = Transformed(world, mr->boundsCenter - mr->boundsSize * 0.5f,
                                   mr->boundsCenter + mr->boundsSize * 0.5f);
    // Counted by scene mesh name, the same key the closing list uses.
    ++seen[mr->mesh];
    // Ground pieces are flat drawings of a deeper collider; their height is not compared.
    const bool ground = entry->fit == engine::SceneMeshTable::Fit::Footprint || mr->mesh == "sea";
    for (int axis = 0; axis < 3; ++axis) {
      if (ground && axis == 1) continue;
      // Nearly flat axes are left out, since dividing by a size close to zero would make the ratio
      // meaningless.
      if (wanted.Size()[axis] < 0.05f) continue;
      const float ratio = drawn.Size()[axis] / wanted.Size()[axis];
      // The limits are loose because a drawing need not fill its bounds exactly: for bounds 2.0
      // wide, a drawn width between 1.2 and 3.4 passes.
      EXPECT_GT(ratio, 0.6f) << mr->mesh << " axis " << axis << " on " << mr->gameObject().name();
      EXPECT_LT(ratio, 1.7f) << mr->mesh << " axis " << axis << " on " << mr->gameObject().name();
    }
    // The allowed offset grows with the largest side compared: bounds of 2 x 1 x 4 give 0.35 * 4 =
    // 1.4, and the 0.05 added below leaves tiny objects some slack. For ground pieces height
    // counts neither here nor in the distance.
    const float reach =
        0.35f * std::max({wanted.Size().x, wanted.Size().z, ground ? 0.0f : wanted.Size().y});
    glm::vec3 apart = drawn.Centre() - wanted.Centre();
    if (ground) apart.y = 0.0f;
    EXPECT_LT(glm::length(apart), reach + 0.05f) << mr->mesh << " on " << mr->gameObject().name();
  }
  for (const char* name : {"island",
                           "sea",
                           "spot",
                           "palm",
                           "coconut",
                           "coconut_half",
                           "factory",
                           "worker",
                           "nugget",
                           "home",
                           "hut",
                           "character",
                           "helper",
                           "zone_manager",
                           "zone_hr",
                           "tribune",
                           "supporter_body_a",
                           "supporter_body_b",
                           "supporter_body_c",
                           "supporter_head"}) {
    // Without this list the loop would pass even if a kind were absent from the scene. Indexing
    // the map gives 0 for a name that was not met.
    EXPECT_GT(seen[name], 0) << "no " << name << " in the island to check";
  }
}

}  // namespace
}  // namespace island::test
