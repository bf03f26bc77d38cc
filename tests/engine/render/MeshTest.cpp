#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>

#include "engine/render/CameraView.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/UiBatch.h"

namespace engine {
namespace {

// For a closed convex part, every face must point away from its centre.
void ExpectFacesPointOut(const MeshData& mesh, glm::vec3 centre) {
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 wound = glm::cross(b.position - a.position, c.position - a.position);
    const glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
    ASSERT_GT(glm::dot(wound, middle - centre), 0.0f)
        << "triangle " << t / 3 << " is wound inwards";
    ASSERT_GT(glm::dot(a.normal, middle - centre), 0.0f)
        << "triangle " << t / 3 << " normal points in";
  }
}

TEST(MeshBuilderTest, PartsFaceOutEvenUnderAMirroredTransform) {
  struct Case {
    const char* what;
    glm::mat4 transform;
  };
  const Case cases[] = {
      {"plain", glm::mat4(1.0f)},
      {"moved and turned",
       glm::rotate(glm::translate(glm::mat4(1.0f), {3, 1, -2}), 0.7f, {0, 1, 0})},
      {"mirrored in x", glm::scale(glm::mat4(1.0f), {-1, 1, 1})},
      {"squashed and mirrored in z", glm::scale(glm::mat4(1.0f), {2, 0.5f, -1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 centre = glm::vec3(c.transform * glm::vec4(0, 0, 0, 1));
    MeshBuilder b;
    b.PushTransform(c.transform);
    b.AddBox({-1, -1, -1}, {1, 1, 1}, {1, 0, 0});
    ExpectFacesPointOut(b.Build(), centre);
    b.PushTransform(c.transform);
    b.AddSphere({0, 0, 0}, {1, 0.8f, 1.2f}, 9, 6, {1, 1, 1});
    ExpectFacesPointOut(b.Build(), centre);
    b.PushTransform(c.transform);
    b.AddFrustum(-1, 1, 1.0f, 0.6f, 7, {1, 1, 1});
    ExpectFacesPointOut(b.Build(), centre);
    b.PushTransform(c.transform);
    b.AddFrustum(-1, 1, 1.0f, 0.0f, 5, {1, 1, 1});  // a cone
    ExpectFacesPointOut(b.Build(), centre);
  }
}

TEST(MeshBuilderTest, TintMaskAndBounds) {
  MeshBuilder b;
  b.AddBox({0, 0, 0}, {1, 2, 3}, {1, 1, 1});
  b.SetTinted(false);
  b.AddTriangleFacing({0, 5, 0}, {1, 5, 0}, {0, 5, 1}, {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  b.AddTriangle({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1});  // degenerate: dropped
  const MeshData mesh = b.Build();
  EXPECT_EQ(mesh.TriangleCount(), 13u);
  EXPECT_EQ(mesh.vertices.front().colour.a, 255);
  EXPECT_EQ(mesh.vertices.back().colour.a, 0);
  EXPECT_EQ(mesh.boundsMin, glm::vec3(0, 0, 0));
  EXPECT_EQ(mesh.boundsMax, glm::vec3(1, 5, 3));
  EXPECT_EQ(b.TriangleCount(), 0u) << "Build hands the mesh over";
}

// The sizes the scene is built around: "about 1 unit in the obvious way".
TEST(ProceduralMeshesTest, EveryKindHasItsSizeNameAndBase) {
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
  };
  const auto catalog = ProceduralMeshes::Catalog();
  std::set<std::string> names;
  for (const auto& entry : catalog)
    EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
  EXPECT_EQ(catalog.size(), std::size(expects));
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    const auto it = std::find_if(catalog.begin(), catalog.end(),
                                 [&](const auto& x) { return x.name == e.name; });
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
    for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
  }
}

TEST(ProceduralMeshesTest, CharactersFaceForwardAlongPlusZ) {
  // The eyes (the only dark-blue-grey parts of the head) are on the +z side.
  for (auto build : {&ProceduralMeshes::CharacterIdle, &ProceduralMeshes::CharacterRun,
                     &ProceduralMeshes::CharacterHold, &ProceduralMeshes::Worker}) {
    const MeshData mesh = build();
    int eyes = 0;
    for (const MeshVertex& v : mesh.vertices) {
      if (v.position.y > 1.3f && v.colour == glm::u8vec4(0x3A, 0x3F, 0x4A, 0)) {
        ++eyes;
        EXPECT_GT(v.position.z, 0.1f);
      }
    }
    EXPECT_GT(eyes, 0);
  }
  const MeshData hold = ProceduralMeshes::CharacterHold();
  EXPECT_GT(hold.boundsMax.z, 0.45f) << "arms reach forward to hold the stack";
  EXPECT_LT(ProceduralMeshes::CharacterIdle().boundsMax.z, 0.3f);
}

TEST(CameraViewTest, IdentityLooksAlongPlusZWithPlusXOnTheRight) {
  CameraView camera;
  const glm::mat4 view = camera.ViewMatrix();
  const glm::vec4 ahead = view * glm::vec4(0, 0, 5, 1);
  EXPECT_LT(ahead.z, 0.0f) << "in front in OpenGL view space means negative z";
  EXPECT_GT((view * glm::vec4(1, 0, 5, 1)).x, 0.0f);
  EXPECT_GT((view * glm::vec4(0, 1, 5, 1)).y, 0.0f);
  const glm::mat4 clip = camera.ProjectionMatrix(0.5f) * view;
  const glm::vec4 p = clip * glm::vec4(0, 0, 5, 1);
  EXPECT_NEAR(p.x / p.w, 0.0f, 1e-5f);
  EXPECT_GT(p.z / p.w, -1.0f);
  EXPECT_LT(p.z / p.w, 1.0f);

  struct Case {
    glm::vec3 forward;
  };
  for (const Case& c :
       {Case{{0, 0, 1}}, Case{{1, 0, 0}}, Case{{0, -1, 1}}, Case{{-3, -2, -1}}, Case{{0, -1, 0}}}) {
    const glm::quat q = CameraView::LookRotation(c.forward);
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(f, glm::normalize(c.forward)), 1.0f, 1e-4f);
    EXPECT_GE((q * glm::vec3(0, 1, 0)).y, -1e-4f) << "never upside down";
  }
}

TEST(InstanceBatcherTest, GroupsByMeshInSubmissionOrderAndForgetsLastFrame) {
  InstanceBatcher batcher;
  auto at = [](float x) { return glm::translate(glm::mat4(1.0f), {x, 0, 0}); };
  batcher.Begin(4);
  batcher.Add(2, glm::vec4(1), at(0));
  batcher.Add(0, glm::vec4(1), at(1));
  batcher.Add(2, glm::vec4(1), at(2));
  batcher.Add(7, glm::vec4(1), at(3));  // unknown mesh
  batcher.Add(kNoMesh, glm::vec4(1), at(4));
  batcher.Add(0, glm::vec4(1), at(5));
  batcher.Build();
  EXPECT_EQ(batcher.ItemCount(), 4u);
  EXPECT_EQ(batcher.RejectedCount(), 2u);
  ASSERT_EQ(batcher.Ranges().size(), 2u);
  EXPECT_EQ(batcher.Ranges()[0].mesh, 0u);
  EXPECT_EQ(batcher.Ranges()[0].count, 2u);
  EXPECT_EQ(batcher.Ranges()[1].mesh, 2u);
  EXPECT_EQ(batcher.Ranges()[1].first, 2u);
  const auto sorted = batcher.Sorted();
  const float xs[] = {1, 5, 0, 2};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(sorted[i].model[3].x, xs[i]) << i;

  batcher.Begin(4);
  batcher.Add(3, glm::vec4(0.5f), at(9));
  batcher.Build();
  ASSERT_EQ(batcher.Ranges().size(), 1u);
  EXPECT_EQ(batcher.Ranges()[0].mesh, 3u);
  EXPECT_EQ(batcher.Sorted().size(), 1u);
  EXPECT_EQ(batcher.RejectedCount(), 0u);
}

TEST(UiBatchTest, PlainQuadsJoinTextureDrawsAndTexturesSplitThem) {
  UiBatch batch;
  auto quad = [](UiBatch::Shading shading, TextureId texture) {
    UiBatch::Quad q;
    q.shading = shading;
    q.texture = texture;
    q.max = {10, 10};
    return q;
  };
  using S = UiBatch::Shading;
  batch.Add(quad(S::Solid, kNoTexture));
  batch.Add(quad(S::DistanceText, 1));  // atlas
  batch.Add(quad(S::Solid, kNoTexture));
  batch.Add(quad(S::DistanceText, 1));
  batch.Add(quad(S::Texture, 5));  // a button picture
  batch.Add(quad(S::Solid, 9));    // plain colour: its texture does not matter
  batch.Add(quad(S::DistanceText, 1));
  ASSERT_EQ(batch.Draws().size(), 3u);
  EXPECT_EQ(batch.Draws()[0].texture, 1u);
  EXPECT_EQ(batch.Draws()[0].count, 24u);
  EXPECT_EQ(batch.Draws()[1].texture, 5u);
  EXPECT_EQ(batch.Draws()[1].count, 12u);
  EXPECT_EQ(batch.Draws()[2].texture, 1u);
  EXPECT_EQ(batch.QuadCount(), 7u);
  batch.Clear();
  EXPECT_EQ(batch.QuadCount(), 0u);
  EXPECT_TRUE(batch.Draws().empty());
}

TEST(UiBatchTest, ClipsSplitDrawsAndDropWhatTheyHide) {
  UiBatch batch;
  auto quad = [](float x) {
    UiBatch::Quad q;
    q.min = {x, 0};
    q.max = {x + 10, 10};
    return q;
  };
  batch.Add(quad(0));
  batch.SetClip(Rect{100, 0, 50, 50});
  batch.Add(quad(120));
  batch.Add(quad(0));    // outside the clip: dropped
  batch.Add(quad(145));  // partly inside: kept
  batch.ClearClip();
  batch.Add(quad(0));
  EXPECT_EQ(batch.QuadCount(), 4u);
  ASSERT_EQ(batch.Draws().size(), 3u);
  EXPECT_FALSE(batch.Draws()[0].clipped);
  EXPECT_TRUE(batch.Draws()[1].clipped);
  EXPECT_EQ(batch.Draws()[1].count, 12u);
  EXPECT_EQ(batch.Draws()[1].clip.x, 100.0f);
  EXPECT_FALSE(batch.Draws()[2].clipped);
  batch.SetClip(Rect{0, 0, 1, 1});
  batch.Clear();
  batch.Add(quad(500));
  EXPECT_EQ(batch.QuadCount(), 1u) << "a new frame starts unclipped";
}

}  // namespace
}  // namespace engine
