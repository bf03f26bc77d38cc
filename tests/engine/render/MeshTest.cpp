/*
 * Checks the geometry and batching that come before drawing, using plain data only. Mesh parts
 * must keep their faces outward when transformed, and the camera must turn a world seen along +z
 * into OpenGL's view space. The two batchers turn a stream of submissions into few draws. The
 * instance batcher runs in the order Begin, Add, Build and groups by mesh, while the UI batch
 * keeps the order of submission and starts a new draw where the texture or the clip changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/UiBatch.h"

namespace engine {
namespace {

// For a closed convex part, every face must point away from its centre.
void ExpectFacesPointOut(const MeshData& mesh, glm::vec3 centre) {
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    // The cross product follows the winding: corners that run counter-clockwise seen from outside
    // give a vector away from the centre.
    const glm::vec3 wound = glm::cross(b.position - a.position, c.position - a.position);
    const glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
    ASSERT_GT(glm::dot(wound, middle - centre), 0.0f)
        << "triangle " << t / 3 << " is wound inwards";
    // The stored normal is separate data and can be wrong while the winding is right. Only the
    // first corner's normal is looked at.
    ASSERT_GT(glm::dot(a.normal, middle - centre), 0.0f)
        << "triangle " << t / 3 << " normal points in";
  }
}

// A mirroring transform reverses the winding of the triangles it is applied to, so the builder has
// to make up for that to keep the faces outward.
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
    // The parts are built around the origin, so the point the origin is moved to lies inside the
    // finished part. In the moved and turned case that is (3, 1, -2).
    const glm::vec3 centre = glm::vec3(c.transform * glm::vec4(0, 0, 0, 1));
    MeshBuilder b;
    b.PushTransform(c.transform);
    b.AddBox({-1, -1, -1}, {1, 1, 1}, {1, 0, 0});
    ExpectFacesPointOut(b.Build(), centre);
    // The transform is pushed afresh for each part while the centre stays the same, so the push
    // made before the last Build must not still be in force.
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
  // Vertices added after this get alpha 0 instead of 255.
  b.SetTinted(false);
  b.AddTriangleFacing({0, 5, 0}, {1, 5, 0}, {0, 5, 1}, {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  b.AddTriangle({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1});  // degenerate: dropped
  const MeshData mesh = b.Build();
  // Twelve triangles from the box and one from AddTriangleFacing.
  EXPECT_EQ(mesh.TriangleCount(), 13u);
  EXPECT_EQ(mesh.vertices.front().colour.a, 255);
  EXPECT_EQ(mesh.vertices.back().colour.a, 0);
  EXPECT_EQ(mesh.boundsMin, glm::vec3(0, 0, 0));
  // The box reaches (1, 2, 3) and the triangle lies at y = 5, so the bounds must cover both.
  EXPECT_EQ(mesh.boundsMax, glm::vec3(1, 5, 3));
  EXPECT_EQ(b.TriangleCount(), 0u) << "Build hands the mesh over";
}

// In a right-handed system, looking along +z with y up puts +x on the left. Having it on the right
// means the view matrix must mirror an axis as well as move and turn.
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
  // The directions need not have unit length. The last is straight down, parallel to the world's
  // up axis, where a cross product with up is zero and gives no sideways direction.
  for (const Case& c :
       {Case{{0, 0, 1}}, Case{{1, 0, 0}}, Case{{0, -1, 1}}, Case{{-3, -2, -1}}, Case{{0, -1, 0}}}) {
    const glm::quat q = CameraView::LookRotation(c.forward);
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(f, glm::normalize(c.forward)), 1.0f, 1e-4f);
    // When looking straight down the up vector lies level, so y may be about 0; the tolerance
    // allows for rounding.
    EXPECT_GE((q * glm::vec3(0, 1, 0)).y, -1e-4f) << "never upside down";
  }
}

TEST(InstanceBatcherTest, GroupsByMeshInSubmissionOrderAndForgetsLastFrame) {
  InstanceBatcher batcher;
  auto at = [](float x) { return glm::translate(glm::mat4(1.0f), {x, 0, 0}); };
  // Meshes 0 to 3 are known, so id 7 and kNoMesh are rejected and counted apart from the items.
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
  // Mesh 0 comes first with x 1 and 5, then mesh 2 with 0 and 2: grouped by mesh, but in the order
  // added within each.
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

TEST(InstanceBatcherTest, LeavesOutWhatNeitherTheViewNorTheSunsShadowCanShow) {
  // The camera looks straight down on x, z in -5..5; the sun shines towards +x and down.
  InstanceBatcher::Volumes volumes;
  volumes.view = glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, 0.1f, 100.0f) *
                 glm::lookAt(glm::vec3(0, 20, 0), glm::vec3(0), glm::vec3(0, 0, -1));
  // Along this direction a shadow moves one unit in x for each unit it drops.
  volumes.toGround = glm::normalize(glm::vec3(1, -1, 0));
  volumes.shadow = glm::ortho(-30.0f, 30.0f, -30.0f, 30.0f, -60.0f, 60.0f) *
                   glm::lookAt(glm::vec3(0), volumes.toGround, glm::vec3(0, 1, 0));
  // Mesh 0 is a unit cube; mesh 1 has no bounds known.
  const InstanceBatcher::Box cube{glm::vec3(0.0f), glm::vec3(0.5f)};
  auto at = [](float x, float y) { return glm::translate(glm::mat4(1.0f), {x, y, 0}); };
  struct Case {
    const char* what;
    MeshId mesh;
    glm::mat4 model;
    int pass;  // 0: in view, 1: only its shadow is seen, 2: in no pass
  };
  // The cube reaches half a unit each way. At (-8, 3) its upper right edge is at x -7.5 and height
  // 3.5, so its shadow gets to x -4 at height 0, past the view's edge at -5. At (-8, 0) the same
  // edge gets only to x -7. Stretched eight times, the cube spans x -12 to -4 and is itself in
  // view.
  const Case cases[] = {
      {"in view", 0, at(0, 0), 0},
      {"beside the view, tall enough for its shadow to reach in", 0, at(-8, 3), 1},
      {"beside the view, too low for its shadow to reach in", 0, at(-8, 0), 2},
      {"beside the view, its shadow falling away from it", 0, at(8, 3), 2},
      {"outside the sun's volume too", 0, at(100, 3), 2},
      {"stretched from outside into view", 0, glm::scale(at(-8, 0), glm::vec3(8, 1, 1)), 0},
  };
  InstanceBatcher batcher;
  batcher.Begin(2);
  for (const Case& c : cases) batcher.Add(c.mesh, glm::vec4(1), c.model);
  batcher.Build(std::span(&cube, 1), volumes);

  // Both lists of ranges point into the one sorted array, so an instance can serve both passes.
  auto drawn = [&](std::span<const InstanceBatcher::Range> ranges) {
    std::vector<glm::mat4> models;
    for (const InstanceBatcher::Range& r : ranges)
      for (uint32_t i = 0; i < r.count; ++i) models.push_back(batcher.Sorted()[r.first + i].model);
    return models;
  };
  const std::vector<glm::mat4> inView = drawn(batcher.Ranges());
  const std::vector<glm::mat4> inShadow = drawn(batcher.ShadowRanges());
  // The cases have different model matrices, so a matrix is enough to recognise its instance.
  auto count = [](const std::vector<glm::mat4>& list, const glm::mat4& m) {
    return std::count(list.begin(), list.end(), m);
  };
  int culled = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(count(inView, c.model), c.pass == 0 ? 1 : 0) << c.what;
    // What is in view casts a shadow too, so passes 0 and 1 both belong here.
    EXPECT_EQ(count(inShadow, c.model), c.pass <= 1 ? 1 : 0) << c.what;
    culled += c.pass == 2 ? 1 : 0;
  }
  EXPECT_EQ(batcher.CulledCount(), uint32_t(culled));
  // Culled instances still count as items.
  EXPECT_EQ(batcher.ItemCount(), std::size(cases));

  // Without volumes, everything is in view.
  batcher.Build();
  // Building again without Begin works from the same items, so those culled before come back.
  EXPECT_EQ(batcher.CulledCount(), 0u);
  EXPECT_EQ(drawn(batcher.Ranges()).size(), std::size(cases));
  EXPECT_EQ(drawn(batcher.ShadowRanges()).size(), std::size(cases));

  // A mesh without bounds is always drawn.
  batcher.Begin(2);
  batcher.Add(1, glm::vec4(1), at(100, 0));
  batcher.Build(std::span(&cube, 1), volumes);
  ASSERT_EQ(batcher.Ranges().size(), 1u);
  EXPECT_EQ(batcher.Ranges()[0].count, 1u);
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
  // A solid quad needs no texture, so it joins the draw that is open. This first one opens a draw
  // that then takes on texture 1 from the text after it.
  batch.Add(quad(S::Solid, kNoTexture));
  batch.Add(quad(S::DistanceText, 1));  // atlas
  batch.Add(quad(S::Solid, kNoTexture));
  batch.Add(quad(S::DistanceText, 1));
  batch.Add(quad(S::Texture, 5));  // a button picture
  batch.Add(quad(S::Solid, 9));    // plain colour: its texture does not matter
  batch.Add(quad(S::DistanceText, 1));
  ASSERT_EQ(batch.Draws().size(), 3u);
  EXPECT_EQ(batch.Draws()[0].texture, 1u);
  // Six for each quad: the first four quads give 24, the picture and the plain quad after it give
  // 12.
  EXPECT_EQ(batch.Draws()[0].count, 24u);
  EXPECT_EQ(batch.Draws()[1].texture, 5u);
  EXPECT_EQ(batch.Draws()[1].count, 12u);
  // Texture 1 returns as a third draw instead of joining the first, which keeps the quads in the
  // order they were added.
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
  // The clip spans x 100 to 150. A quad from 145 to 155 overlaps it, one from 0 to 10 does not.
  batch.SetClip(Rect{100, 0, 50, 50});
  batch.Add(quad(120));
  batch.Add(quad(0));    // outside the clip: dropped
  batch.Add(quad(145));  // partly inside: kept
  batch.ClearClip();
  batch.Add(quad(0));
  EXPECT_EQ(batch.QuadCount(), 4u);
  // The quads differ only in position, so the changes of clip alone make the three draws.
  ASSERT_EQ(batch.Draws().size(), 3u);
  EXPECT_FALSE(batch.Draws()[0].clipped);
  EXPECT_TRUE(batch.Draws()[1].clipped);
  EXPECT_EQ(batch.Draws()[1].count, 12u);
  EXPECT_EQ(batch.Draws()[1].clip.x, 100.0f);
  EXPECT_FALSE(batch.Draws()[2].clipped);
  // Had this clip outlived Clear, the quad at x 500 would be dropped.
  batch.SetClip(Rect{0, 0, 1, 1});
  batch.Clear();
  batch.Add(quad(500));
  EXPECT_EQ(batch.QuadCount(), 1u) << "a new frame starts unclipped";
}

}  // namespace
}  // namespace engine
