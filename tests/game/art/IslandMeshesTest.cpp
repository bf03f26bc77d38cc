/*
 * Builds the island's procedural meshes and holds them to the sizes, names and orientation that
 * the scene expects. The first test compares the catalogue with a table of allowed bounds and
 * checks that the vertex and index data of each entry are usable. The second finds the eyes of the
 * figures by colour and height to prove which way they face. A mesh that is added, renamed or
 * noticeably resized needs its row in the table changed too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/render/MeshData.h"
#include "game/art/IslandMeshes.h"

namespace island {
namespace {

using engine::MeshData;
using engine::MeshVertex;

// The sizes the scene is built around: "about 1 unit in the obvious way".
TEST(IslandMeshesTest, EveryKindHasItsSizeNameAndBase) {
  // Ranges are inclusive and in world units. Width is the larger of the x and z extents, so it
  // does not tell which of the two axes is the long one.
  struct Expect {
    const char* name;
    float minHeight, maxHeight;  // bounds in y
    float minWidth, maxWidth;    // largest extent in x or z
    bool baseAtZero;
  };
  const Expect expects[] = {
      {"island", 0.3f, 0.6f, 25.0f, 32.0f, false},  // top at 0, beach below the sea
      {"sea", 0.0f, 0.01f, 399.0f, 401.0f, true},
      {"spot", 0.05f, 0.1f, 1.5f, 1.7f, true},
      {"spot_bar", 0.01f, 0.05f, 0.99f, 1.01f, true},
      {"zone", 0.0f, 0.05f, 1.9f, 2.01f, false},
      {"palm", 3.4f, 4.6f, 2.5f, 5.0f, true},
      {"coconut", 0.22f, 0.3f, 0.2f, 0.3f, true},
      {"coconut_half", 0.08f, 0.15f, 0.2f, 0.3f, true},
      {"factory", 3.0f, 3.8f, 3.0f, 4.0f, true},
      {"basket", 0.4f, 0.55f, 0.7f, 0.9f, true},
      {"worker", 1.6f, 1.85f, 0.5f, 1.5f, false},
      {"nugget", 0.15f, 0.3f, 0.25f, 0.4f, true},
      {"home", 2.7f, 3.3f, 2.8f, 3.2f, true},
      {"hut", 2.9f, 3.4f, 3.0f, 3.3f, true},
      {"character_idle", 1.7f, 1.9f, 0.5f, 1.0f, false},
      {"character_run", 1.6f, 1.9f, 0.5f, 1.4f, false},
      {"character_hold", 1.7f, 1.9f, 0.5f, 1.2f, false},
      {"marker_arrow", 0.95f, 1.05f, 0.6f, 0.8f, true},
      {"marker_max", 0.55f, 0.65f, 1.3f, 1.5f, false},
      {"crown", 0.28f, 0.34f, 0.42f, 0.5f, true},
      {"confetti", 0.02f, 0.03f, 0.3f, 0.36f, false},
  };
  const auto catalog = IslandMeshes::Catalog();
  std::set<std::string> names;
  for (const auto& entry : catalog)
    EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
  // Unique names, equal counts and a successful lookup for each row together make catalogue and
  // table match one to one.
  EXPECT_EQ(catalog.size(), std::size(expects));
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    const auto it = std::find_if(catalog.begin(), catalog.end(),
                                 [&](const auto& x) { return x.name == e.name; });
    // This must stop the test, since the iterator is dereferenced next.
    ASSERT_NE(it, catalog.end());
    const MeshData mesh = it->build();
    ASSERT_GT(mesh.TriangleCount(), 0u);
    const glm::vec3 size = mesh.boundsMax - mesh.boundsMin;
    EXPECT_GE(size.y, e.minHeight);
    EXPECT_LE(size.y, e.maxHeight);
    EXPECT_GE(std::max(size.x, size.z), e.minWidth);
    EXPECT_LE(std::max(size.x, size.z), e.maxWidth);
    if (e.baseAtZero) {
      // Standing on the origin: the base is at y = 0 and centred near x = z = 0.
      EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 0.02f);
      EXPECT_LT(std::abs(mesh.boundsMin.x + mesh.boundsMax.x) * 0.5f, 0.8f);
    }
    // Lighting needs unit normals, and an index must name an existing vertex. The first failure of
    // either ends the whole test, so later meshes go unchecked until it is mended.
    for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
  }
}

TEST(IslandMeshesTest, CharactersFaceForwardAlongPlusZ) {
  // The eyes (the only dark-blue-grey parts of the head) are on the +z side.
  for (auto build : {&IslandMeshes::CharacterIdle, &IslandMeshes::CharacterRun,
                     &IslandMeshes::CharacterHold, &IslandMeshes::Worker}) {
    const MeshData mesh = build();
    int eyes = 0;
    for (const MeshVertex& v : mesh.vertices) {
      // The height limit keeps out vertices of the same colour lower on the body. The colour must
      // match exactly, alpha 0 included, so a new eye colour has to be changed here as well.
      if (v.position.y > 1.3f && v.colour == glm::u8vec4(0x3A, 0x3F, 0x4A, 0)) {
        ++eyes;
        EXPECT_GT(v.position.z, 0.1f);
      }
    }
    // Without this, a figure with no matching vertices would pass unexamined.
    EXPECT_GT(eyes, 0);
  }
  const MeshData hold = IslandMeshes::CharacterHold();
  EXPECT_GT(hold.boundsMax.z, 0.45f) << "arms reach forward to hold the stack";
  EXPECT_LT(IslandMeshes::CharacterIdle().boundsMax.z, 0.3f);
}

}  // namespace
}  // namespace island
