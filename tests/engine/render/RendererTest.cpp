/*
 * Draws small scenes into an offscreen window, then checks the pixels read back and the counters
 * kept for the frame. The fixture opens one window and renderer for its whole suite, so meshes
 * added by one test are still there in the next. A picture test passes a drawing function to
 * Frame, which begins the frame, runs it, ends the frame and returns the captured image; helpers
 * then count or compare pixels by rows counted from the bottom. Three tests use no fixture, since
 * they look at an environment variable, a pure calculation and a file write. The replaced operator
 * new and delete serve the whole program but count only while a test arms them.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "RenderTestWindow.h"
#include "ShowcaseScene.h"
#include "engine/render/ForwardPasses.h"
#include "engine/render/GpuCounters.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SoftwareGlDriver.h"
#include "game/art/IslandMeshes.h"

// Static, so this test never clashes with a library that compiles stb_image itself.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Counts heap allocations made on the test's own thread while armed, to show that a frame in
// steady state allocates nothing. The driver's worker threads are not counted. Every form of
// operator new is replaced, so whatever the driver's C++ parts use is paired with free().
namespace {
// Both start from constants, so their first use inside operator new runs no constructor that could
// allocate in turn.
thread_local bool countAllocations = false;
thread_local size_t allocations = 0;
void* Allocate(size_t size, size_t alignment = 0) {
  // Counted before the attempt, so a request that fails is counted as well.
  if (countAllocations) ++allocations;
  // operator new must give a real pointer even for zero bytes, while malloc(0) may return null,
  // which AllocateOrThrow would take for running out of memory.
  size = size ? size : 1;
  // malloc already meets alignments up to max_align_t, and the default of 0 lands there too.
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100 bytes
  // at alignment 64 gives (100 + 63) / 64 * 64 = 128.
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  return p;
}
void* AllocateOrThrow(size_t size, size_t alignment = 0) {
  if (void* p = Allocate(size, alignment)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(size_t n) { return AllocateOrThrow(n); }
void* operator new[](size_t n) { return AllocateOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return AllocateOrThrow(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateOrThrow(n, size_t(a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, size_t(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, size_t(a));
}
// Memory from malloc and from aligned_alloc is both released with free, so each delete below can
// ignore the size and alignment it is given. Any new form added above must keep to those two
// sources.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine::test {
namespace {

using Image = RgbaImage;

// Pixel at column x, row y counted from the BOTTOM, as the UI counts.
glm::ivec4 PixelUp(const Image& image, int x, int y) {
  // Image rows run from the top: in a picture 960 high, y = 0 reads row 959 and y = 959 reads row
  // 0.
  return glm::ivec4(image.At(x, image.height - 1 - y));
}

// Whether this program left a partial file of `path` ("NAME.part-PID-N") beside it (the
// same test in its other context may be writing its own at this moment).
bool HasPartialFile(const std::string& path) {
  const std::filesystem::path target(path);
  std::error_code ec;
  // The process id in the prefix keeps another process's partial file from matching.
  const std::string prefix =
      target.filename().string() + ".part-" + std::to_string(::getpid()) + "-";
  // With the error code, a directory that does not exist gives an empty walk instead of an
  // exception, so the answer is simply false. The check on a path in a missing directory relies on
  // this.
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// The limits leave room for blending and rounding, yet no pixel passes both tests: magenta needs
// blue above 200, red needs it below 90.
bool IsMagenta(glm::ivec4 p) { return p.r > 200 && p.g < 90 && p.b > 200; }
bool IsRed(glm::ivec4 p) { return p.r > 150 && p.g < 90 && p.b < 90; }

// Counts the pixels in `r` that pass `test`. The right and top edges are excluded, so {0, 0, 200,
// 100} covers x 0..199 and y 0..99. Nothing is clamped here, so the rectangle has to lie inside
// the image.
int CountIn(const Image& image, const Rect& r, const std::function<bool(glm::ivec4)>& test) {
  int n = 0;
  for (int y = int(r.y); y < int(r.Top()); ++y)
    for (int x = int(r.x); x < int(r.Right()); ++x)
      if (test(PixelUp(image, x, y))) ++n;
  return n;
}

// Shares one renderer and one showcase scene between its tests. A test that draws must start with
// SKIP_WITHOUT_GL, because R() and Screen() dereference pointers that are null when there is no GL
// here.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RenderTestWindow::Open(); }
  static void TearDownTestSuite() {
    // The scene was built on the renderer, so it goes first, while the renderer still exists.
    scene_.reset();
    RenderTestWindow::Close();
  }

  Renderer& R() { return *RenderTestWindow::Get(); }
  glm::ivec2 Screen() { return RenderTestWindow::Window()->DrawableSize(); }

  ShowcaseScene& Scene() {
    // Built on first use and not in the suite's setup, where there may be no renderer to build it
    // on.
    if (!scene_) scene_ = std::make_unique<ShowcaseScene>(R());
    return *scene_;
  }

  // Draws one whole frame and returns its pixels. A size of {0, 0} stands for the window's own
  // size, so a truly empty frame cannot be asked for here; the test for that calls BeginFrame
  // itself.
  Image Frame(const std::function<void(Renderer&)>& draw, glm::ivec2 size = {0, 0}) {
    R().BeginFrame(size == glm::ivec2(0) ? Screen() : size);
    draw(R());
    R().EndFrame();
    return R().Capture();
  }

  Image Showcase(const ShowcaseScene::Parts& parts) {
    return Frame([&](Renderer&) { Scene().Draw(parts); });
  }

  // An empty world (sky only) with a camera looking straight along +z.
  static void PlainCamera(Renderer& r) {
    // Sets both camera and lighting, so nothing from an earlier test's frame remains. A test that
    // wants its own must set them after this call.
    CameraView camera;
    camera.fovYDegrees = 60.0f;
    r.SetCamera(camera);
    r.SetLighting(SceneLighting{});
  }

  static inline std::unique_ptr<ShowcaseScene> scene_;
};

TEST_F(RendererTest, ShowcaseScreenshotHasSkyMeshesAndText) {
  SKIP_WITHOUT_GL();
  const Image image = Showcase({});
  const std::string path = RenderTestWindow::OutputPath("render_showcase.png");
  std::string error;
  ASSERT_TRUE(Screenshot::SavePng(image, path, &error)) << error;
  std::printf("screenshot: %s\n", path.c_str());

  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  std::set<uint32_t> colours;
  // Four bytes a pixel; alpha is left out of the key.
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    // Keeps the top four bits of each channel, so slight shading noise does not count as new
    // colours: (255, 128, 0) becomes 0xF80. At most 4096 keys are possible.
    colours.insert(uint32_t(image.pixels[i] >> 4) << 8 | uint32_t(image.pixels[i + 1] >> 4) << 4 |
                   uint32_t(image.pixels[i + 2] >> 4));
  }
  EXPECT_GT(colours.size(), 200u) << "the picture is nearly uniform";

  // The far sea (or sky) fills the top: blue is the strongest channel there.
  int blueish = 0;
  for (int x = 0; x < image.width; ++x) {
    // At() counts rows from the top, unlike PixelUp, so this is the third row from the upper edge.
    const glm::ivec4 p = glm::ivec4(image.At(x, 2));
    if (p.b > 150 && p.b > p.r + 30) ++blueish;
  }
  // Of 540 columns, more than 405 must be blue, which leaves room for something else to reach the
  // top edge.
  EXPECT_GT(blueish, image.width * 3 / 4);

  // The coin label puts white glyph pixels into its rectangle, which is dark without it.
  const Image noText = Showcase({.text = false});
  const Rect label = ShowcaseScene::CoinLabelRect(Screen());
  auto white = [](glm::ivec4 p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  EXPECT_GT(CountIn(image, label, white), 300);
  // Without this the count above could come from a bright background instead of the glyphs.
  EXPECT_EQ(CountIn(noText, label, white), 0);

  // The player in the middle of the screen changes the pixels there.
  const CameraView camera = ShowcaseScene::ViewCamera();
  // Projects a world point on the player to a pixel. Dividing by w gives -1..1, which is moved to
  // 0..1 and then scaled to the screen, so the middle of the view lands on (270, 480). y grows
  // upwards here, as PixelUp expects.
  const glm::mat4 vp = camera.ProjectionMatrix(540.0f / 960.0f) * camera.ViewMatrix();
  const glm::vec4 clip = vp * glm::vec4(0.0f, 1.0f, 0.4f, 1.0f);
  const glm::vec2 centre = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(540, 960);
  const Image noPlayer = Showcase({.centreMesh = false});
  int changed = 0;
  // The window is 20 by 30 pixels around the point. More than 200 of its 600 must differ clearly
  // between the pictures with and without the player.
  for (int y = int(centre.y) - 15; y < int(centre.y) + 15; ++y) {
    for (int x = int(centre.x) - 10; x < int(centre.x) + 10; ++x) {
      const glm::ivec4 d = glm::abs(PixelUp(image, x, y) - PixelUp(noPlayer, x, y));
      if (d.r + d.g + d.b > 60) ++changed;
    }
  }
  EXPECT_GT(changed, 200) << "no character drawn around " << centre.x << "," << centre.y;
}

// Every built-in mesh in a grid with its name: the picture the lead maps scene objects with,
// and a check that none of them is invisible or turned inside out by the mirrored view.
TEST_F(RendererTest, MeshGalleryShowsEveryMesh) {
  SKIP_WITHOUT_GL();
  const auto catalog = island::IslandMeshes::Catalog();
  const int columns = 4;
  // Rounds up so a part-filled last row still gets its space: 9 meshes in 4 columns make (9 + 3) /
  // 4 = 3 rows.
  const int rows = int((catalog.size() + columns - 1) / columns);
  const glm::ivec2 screen = Screen();
  const float cellW = float(screen.x) / columns, cellH = float(screen.y) / float(rows);
  // Draws the same grid with or without the meshes. The labels are in both pictures, so any
  // difference between the two comes from the meshes alone.
  auto drawGallery = [&](bool withMeshes) {
    return Frame([&](Renderer& r) {
      r.SetCamera(CameraView{});
      SceneLighting lighting;
      // The meshes stand 40 units away; fog starting at 1000 leaves their colours alone, and the
      // shadow area is centred on that same distance.
      lighting.fogStart = 1000.0f;
      lighting.fogEnd = 2000.0f;
      lighting.shadowCentre = {0.0f, 0.0f, 40.0f};
      lighting.shadowRadius = 40.0f;
      r.SetLighting(lighting);
      for (size_t i = 0; i < catalog.size(); ++i) {
        const MeshId id = r.FindMesh(catalog[i].name);
        // The mesh is built again only to learn its bounds; what gets drawn is the one registered
        // under the same name.
        const MeshData mesh = catalog[i].build();
        const glm::vec3 extent = mesh.boundsMax - mesh.boundsMin;
        const float size = std::max({extent.x, extent.y, extent.z});
        const glm::vec3 middle = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
        // Each mesh in its own viewport-sized cell: an orthographic-ish look from the front,
        // above and a little to the side, so fronts face the camera.
        const int column = int(i) % columns, row = int(i) / columns;
        // Row 0 is at the top while y counts upwards, hence the subtraction. Using 0.45 and not
        // 0.5 lifts the mesh a little above the cell's middle, away from the label at the bottom.
        const float cx = (float(column) + 0.5f) * cellW,
                    cy = float(screen.y) - (float(row) + 0.45f) * cellH;
        const float tanHalf = std::tan(glm::radians(30.0f));
        const float distance = 40.0f;
        // World units covered by one pixel at this distance: 2 * 40 * tan 30 / 960 is about 0.048.
        // This holds only while the camera's vertical field of view is 60 degrees, twice the angle
        // used above.
        const float worldPerPixel = 2.0f * distance * tanHalf / float(screen.y);
        const glm::vec3 offset((cx - float(screen.x) * 0.5f) * worldPerPixel,
                               (cy - float(screen.y) * 0.5f) * worldPerPixel, distance);
        // Scales the longest side to 60% of the cell's height, so tiny and huge meshes come out at
        // a like size.
        const float scale = (cellH * 0.6f * worldPerPixel) / size;
        // The steps take effect on the mesh in reverse order: it is centred on its bounds, scaled,
        // tilted, turned and last moved into its cell. Centring must stay the last line, or meshes
        // whose origin is at their foot would swing out of the cell.
        glm::mat4 model = glm::translate(glm::mat4(1.0f), offset);
        model = glm::rotate(model, glm::radians(200.0f), {0, 1, 0});
        // Flat pieces are looked at from higher up, or they would show only their edge.
        const bool flat = extent.y < 0.2f * size;
        model = glm::rotate(model, glm::radians(flat ? 65.0f : 25.0f), {1, 0, 0});
        model = glm::scale(model, glm::vec3(scale));
        model = glm::translate(model, -middle);
        if (withMeshes) r.Submit(id, glm::vec4(1.0f), model);
        TextStyle label;
        label.size = 15.0f;
        label.horizontal = HorizontalAlign::Centre;
        label.colour = {0.1f, 0.15f, 0.3f, 1.0f};
        r.DrawText(catalog[i].name,
                   Rect{float(column) * cellW, float(screen.y) - float(row + 1) * cellH + 4.0f,
                        cellW, 20.0f},
                   label);
      }
    });
  };
  const Image gallery = drawGallery(true);
  const std::string path = RenderTestWindow::OutputPath("render_mesh_gallery.png");
  std::string error;
  ASSERT_TRUE(Screenshot::SavePng(gallery, path, &error)) << error;
  std::printf("mesh gallery: %s\n", path.c_str());
  const Image empty = drawGallery(false);
  for (size_t i = 0; i < catalog.size(); ++i) {
    const int column = int(i) % columns, row = int(i) / columns;
    // Starts 26 pixels above the cell's lower edge. The label's box spans 4 to 24, so it stays out
    // of the count.
    const Rect cell{float(column) * cellW + 4.0f, float(screen.y) - float(row + 1) * cellH + 26.0f,
                    cellW - 8.0f, cellH - 30.0f};
    int changed = 0;
    for (int y = int(cell.y); y < int(cell.Top()); ++y) {
      for (int x = int(cell.x); x < int(cell.Right()); ++x) {
        const glm::ivec4 d = glm::abs(PixelUp(gallery, x, y) - PixelUp(empty, x, y));
        if (d.r + d.g + d.b > 30) ++changed;
      }
    }
    // The changed pixels include any shadow, but a mesh that is culled inside out leaves too few
    // of them to pass.
    EXPECT_GT(changed, 150) << catalog[i].name << " is not visible";
  }
}

// A one-sided square facing -z: what the camera at the origin (looking along +z) sees from
// the front. Its placement checks left/right/up and that culling keeps the right side.
TEST_F(RendererTest, MirroredViewKeepsFrontFacesAndSides) {
  SKIP_WITHOUT_GL();
  // The renderer outlives each test and refuses a name used twice, so an earlier registration is
  // reused.
  MeshId square = R().FindMesh("test_square");
  if (square == kNoMesh) {
    MeshBuilder b;
    b.SetTinted(false);
    b.AddQuadFacing({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                    {0, 0, -1}, {1.0f, 0.0f, 0.0f});
    std::string error;
    square = R().AddMesh("test_square", b.Build(), true, &error);
    ASSERT_NE(square, kNoMesh) << error;
  }
  struct Case {
    const char* what;
    glm::vec3 position;
    float yawDegrees;
    glm::ivec2 seen;    // a pixel that must show the square
    glm::ivec2 unseen;  // a pixel that must not
  };
  // At distance 5 half the view is 5 * tan 30 = 2.89 units for 480 pixels, about 166 pixels a
  // unit. The square at x = 1.2 therefore spans columns 386 to 553, and column 420 is inside it.
  // The pixel that must stay clear is its mirror image, 120, so a view flipped left to right
  // fails. The last case turns the square by 180 degrees so its front points at the camera: its
  // place, not its facing, must hide it.
  const Case cases[] = {
      {"in front, facing the camera", {0, 0, 5}, 0.0f, {270, 480}, {20, 20}},
      {"+x is on the right", {1.2f, 0, 5}, 0.0f, {420, 480}, {120, 480}},
      {"-x is on the left", {-1.2f, 0, 5}, 0.0f, {120, 480}, {420, 480}},
      {"+y is up", {0, 2.0f, 5}, 0.0f, {270, 800}, {270, 160}},
      {"turned away is culled", {0, 0, 5}, 180.0f, {-1, -1}, {270, 480}},
      {"behind the camera is not drawn", {0, 0, -5}, 180.0f, {-1, -1}, {270, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image image = Frame([&](Renderer& r) {
      PlainCamera(r);
      glm::mat4 model = glm::translate(glm::mat4(1.0f), c.position);
      model = glm::rotate(model, glm::radians(c.yawDegrees), {0, 1, 0});
      r.Submit(square, glm::vec4(1.0f), model);
    });
    // A negative x marks a case in which the square must not be seen at all.
    if (c.seen.x >= 0) {
      EXPECT_TRUE(IsRed(PixelUp(image, c.seen.x, c.seen.y)));
    }
    EXPECT_FALSE(IsRed(PixelUp(image, c.unseen.x, c.unseen.y)));
  }
}

// A slope stretched by the instance's scale must be lit as the steeper slope it becomes.
TEST_F(RendererTest, StretchedMeshesAreLitLikeTheirShape) {
  SKIP_WITHOUT_GL();
  // Builds a grey slope, or returns it if it exists. Its normal (0, 1, -rise) is at right angles
  // to the way up (0, rise, 1), since rise - rise = 0; the lighting comparison depends on that.
  auto slope = [&](const char* name, float rise) {
    MeshId id = R().FindMesh(name);
    if (id != kNoMesh) return id;
    MeshBuilder b;
    b.SetTinted(false);
    // Faces the camera at the origin (-z) and leans back by `rise` over a run of 1.
    b.AddQuadFacing({-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, rise, 1.0f}, {-0.5f, rise, 1.0f},
                    {0, 1, -rise}, {0.8f, 0.8f, 0.8f});
    std::string error;
    id = R().AddMesh(name, b.Build(), false, &error);
    // Not an ASSERT: that would return without a value, which this lambda cannot do.
    EXPECT_NE(id, kNoMesh) << error;
    return id;
  };
  const MeshId gentle = slope("test_slope_1", 1.0f);
  const MeshId steep = slope("test_slope_3", 3.0f);
  auto shade = [&](MeshId mesh, glm::vec3 scale) {
    const Image image = Frame([&](Renderer& r) {
      PlainCamera(r);
      // Set after PlainCamera, which installs its default lighting. Fog is pushed far away so that
      // the shade depends on the light alone.
      SceneLighting light;
      light.lightDirection = {0.0f, -1.0f, 0.2f};
      light.fogStart = 1000.0f;
      light.fogEnd = 2000.0f;
      r.SetLighting(light);
      r.Submit(mesh, glm::vec4(1.0f),
               glm::scale(glm::translate(glm::mat4(1.0f), {0, -1.5f, 4}), scale));
    });
    return PixelUp(image, 270, 400);
  };
  // Stretching rise 1 by 3 in y gives the shape of rise 3. Its normal must go from (0, 1, -1) to
  // the direction (0, 1, -3), the inverse of the scale; scaling it like a position would give (0,
  // 3, -1), which faces far more upwards and is lit differently.
  const glm::ivec4 stretched = shade(gentle, {1, 3, 1});
  const glm::ivec4 built = shade(steep, {1, 1, 1});
  const glm::ivec4 flat = shade(gentle, {1, 1, 1});
  EXPECT_NEAR(stretched.r, built.r, 4);
  EXPECT_GT(std::abs(flat.r - built.r), 10)
      << "the two slopes must look different for this to test anything";
}

// The software rasteriser's thread count: capped for the window unless the user chose one.
TEST(SoftwareGlDriverTest, LimitThreadsLeavesTheUsersChoice) {
  const char* before = std::getenv("LP_NUM_THREADS");
  // Copied because the text getenv points to may change once the variable is set again. Afterwards
  // `before` only tells whether there was a value.
  const std::string kept = before ? before : "";
  unsetenv("LP_NUM_THREADS");
  SoftwareGlDriver::LimitThreads(2);
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  const int set = std::atoi(std::getenv("LP_NUM_THREADS"));
  // A range, not an exact number: the limit is an upper bound, and at least one thread has to
  // remain.
  EXPECT_GE(set, 1);
  EXPECT_LE(set, 2);
  // The final 1 makes setenv replace the value the first call left behind.
  setenv("LP_NUM_THREADS", "7", 1);
  SoftwareGlDriver::LimitThreads(2);
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
  // The environment belongs to the whole process, so later tests get back what was there,
  // including a variable that was not set.
  if (before) {
    setenv("LP_NUM_THREADS", kept.c_str(), 1);
  } else {
    unsetenv("LP_NUM_THREADS");
  }
}

// The sky's shader runs only where a view ray points above the horizon; below it the clear's
// horizon colour is the sky.
TEST(SkyArea, CoversTheScreenAboveTheHorizon) {
  struct Case {
    const char* what;
    float pitchDegrees;  // + looks up
    float sunHeight;     // y of the direction to the sun (its other part points along +x)
    bool visible;
    int from, to;  // rows of the 960 the area spans (bottom row 0), within 3
  };
  // The view reaches 30 degrees either side of its middle. At pitch -50 the top edge is still 20
  // degrees below the horizon; at +60 the bottom edge is 30 degrees above it. At -20 the horizon
  // lies tan 20 / tan 30 = 0.63 of the way up the upper half: 480 + 0.63 * 480 is about row 783.
  const Case cases[] = {
      {"straight down", -90.0f, 0.9f, false, 0, 0},
      {"the game's steep view: the top edge is below the horizon", -50.0f, 0.9f, false, 0, 0},
      {"level: the upper half", 0.0f, 0.9f, true, 480, 960},
      // The horizon is 20 degrees above the middle: tan 20 / tan 30 of the upper half up.
      {"a little down: a band at the top", -20.0f, 0.9f, true, 783, 960},
      {"up: all of it", 60.0f, 0.9f, true, 0, 960},
      {"a low sun glows below the horizon: all of it", -50.0f, 0.2f, true, 0, 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraView camera;
    camera.position = {0.0f, 5.0f, 0.0f};
    camera.fovYDegrees = 60.0f;
    const float pitch = glm::radians(c.pitchDegrees);
    // Looking straight down is parallel to the usual up vector, which would leave the rotation
    // undefined, so +z serves as up there.
    camera.rotation = CameraView::LookRotation(
        {0.0f, std::sin(pitch), std::cos(pitch)},
        c.pitchDegrees == -90.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    const glm::mat4 inverse =
        glm::inverse(camera.ProjectionMatrix(540.0f / 960.0f) * camera.ViewMatrix());
    // The x part is chosen to make the length one: a height of 0.9 gives sqrt(1 - 0.81), about
    // 0.44.
    const glm::vec3 toSun =
        glm::normalize(glm::vec3(std::sqrt(1.0f - c.sunHeight * c.sunHeight), c.sunHeight, 0.0f));
    // Works from matrices and sizes alone, so this test needs neither a window nor the skip.
    const ForwardPasses::SkyArea area =
        ForwardPasses::SkyAreaOf(inverse, camera.position, toSun, {540, 960});
    ASSERT_EQ(area.visible, c.visible);
    // An area that is not visible has no rows to compare; its from and to are placeholders.
    if (!c.visible) continue;
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.width, 540);
    EXPECT_NEAR(area.y, c.from, 3);
    EXPECT_NEAR(area.y + area.height, c.to, 3);
  }
}

TEST_F(RendererTest, BelowTheHorizonTheSkyIsItsHorizonColour) {
  SKIP_WITHOUT_GL();
  // Level with the horizon, nothing in the world: the gradient above, one colour below.
  const Image image = Frame([&](Renderer& r) { PlainCamera(r); });
  // The default lighting, the same that PlainCamera sets, so its horizon colour is what the frame
  // was drawn with.
  const SceneLighting light;
  const glm::ivec4 horizon(glm::round(light.skyHorizon * 255.0f), 255);
  // A level camera has the horizon at row 480; the three rows are all below it, the last one close
  // under it.
  for (int y : {10, 200, 470}) {
    for (int x : {5, 270, 535}) {
      const glm::ivec4 p(PixelUp(image, x, y));
      EXPECT_NEAR(p.r, horizon.r, 1) << x << "," << y;
      EXPECT_NEAR(p.g, horizon.g, 1) << x << "," << y;
      EXPECT_NEAR(p.b, horizon.b, 1) << x << "," << y;
    }
  }
  // Towards the zenith the sky deepens into its blue.
  const glm::ivec4 high(PixelUp(image, 270, 950));
  EXPECT_LT(high.r, horizon.r - 20);
}

TEST_F(RendererTest, FullIslandStaysWithinTheDrawCallBudget) {
  SKIP_WITHOUT_GL();
  const auto catalog = island::IslandMeshes::Catalog();
  uint32_t submitted = 0;
  std::set<MeshId> kinds;
  // The returned picture is not used; the test reads the statistics of the frame afterwards.
  Frame([&](Renderer& r) {
    r.SetCamera(ShowcaseScene::ViewCamera());
    for (int i = 0; i < 420; ++i) {
      // Goes round the catalogue, so instances of one mesh are submitted far apart and have to be
      // gathered into one batch.
      const auto& entry = catalog[size_t(i) % catalog.size()];
      const MeshId id = r.FindMesh(entry.name);
      kinds.insert(id);
      // Spreads the instances over rings of radius 1 to 9 around the origin.
      const float a = float(i) * 0.37f, radius = 1.0f + float(i % 9);
      r.Submit(id, glm::vec4(1.0f),
               glm::translate(glm::mat4(1.0f), {std::cos(a) * radius, 0, std::sin(a) * radius}));
      ++submitted;
    }
    // Neither id names a mesh: one is the null id, the other is far beyond those handed out. Both
    // must be counted as rejected and stay out of the instances.
    r.Submit(kNoMesh, glm::vec4(1.0f), glm::mat4(1.0f));
    r.Submit(MeshId(100000), glm::vec4(1.0f), glm::mat4(1.0f));
    for (int i = 0; i < 30; ++i)
      r.DrawRect(Rect{float(i) * 15.0f, 10.0f, 12.0f, 12.0f}, glm::vec4(1, 0, 0, 1));
    TextStyle style;
    for (int i = 0; i < 10; ++i)
      r.DrawText("Label 123", Rect{10.0f, 100.0f + float(i) * 40.0f, 300.0f, 40.0f}, style);
  });
  const FrameStats& s = R().LastFrame();
  EXPECT_EQ(s.instances, submitted);
  EXPECT_EQ(s.rejected, 2u);
  // However many instances there are, each kind of mesh makes one batch.
  EXPECT_EQ(s.meshBatches, kinds.size());
  uint32_t casters = 0;
  // Counts casters over the whole catalogue, which matches the frame only because 420 submissions
  // are enough to use each entry at least once.
  for (const auto& entry : catalog) casters += entry.castsShadow ? 1 : 0;
  // The view looks down at the ground: no sky shows, so none is drawn.
  EXPECT_EQ(s.sceneDrawCalls, kinds.size() + casters) << "one draw per mesh + shadow casters";
  EXPECT_LE(s.uiDrawCalls, 2u) << "rectangles and text share the glyph atlas draw";
  EXPECT_EQ(s.drawCalls, s.sceneDrawCalls + s.uiDrawCalls);
  EXPECT_LE(s.drawCalls, 100u);
  EXPECT_EQ(s.uiQuads, 30u + 10u * 8u);  // "Label 123" has eight glyphs that draw
}

TEST_F(RendererTest, GpuCountersSeeWhatReachesTheGl) {
  SKIP_WITHOUT_GL();
  ASSERT_TRUE(GpuCounters::Installed());
  const auto catalog = island::IslandMeshes::Catalog();
  // One mesh that casts a shadow and one that does not, because the first is drawn in two passes
  // and the second in one.
  const auto caster =
      std::find_if(catalog.begin(), catalog.end(), [](const auto& e) { return e.castsShadow; });
  const auto flat =
      std::find_if(catalog.begin(), catalog.end(), [](const auto& e) { return !e.castsShadow; });
  ASSERT_TRUE(caster != catalog.end() && flat != catalog.end());
  const uint64_t casterTriangles = caster->build().indices.size() / 3;
  const uint64_t flatTriangles = flat->build().indices.size() / 3;
  auto frame = [&] {
    Frame([&](Renderer& r) {
      r.SetCamera(ShowcaseScene::ViewCamera());
      for (int i = 0; i < 5; ++i)
        r.Submit(r.FindMesh(caster->name), glm::vec4(1.0f),
                 glm::translate(glm::mat4(1.0f), {float(i), 0.0f, 0.0f}));
      for (int i = 0; i < 3; ++i)
        r.Submit(r.FindMesh(flat->name), glm::vec4(1.0f),
                 glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, float(i)}));
      r.DrawRect(Rect{10.0f, 10.0f, 50.0f, 50.0f}, glm::vec4(1, 0, 0, 1));
    });
    return R().LastFrame();
  };
  frame();
  // The second frame is the one measured; work done only on first use falls into the first.
  const FrameStats s = frame();
  const GpuWork& gpu = s.gpu;
  EXPECT_EQ(gpu.drawCalls, s.drawCalls);
  // Shadow casters twice (the shadow map, then the view), the flat ones once, the sky's one
  // triangle if it was drawn, and the UI quad's two.
  const uint64_t sky = s.sceneDrawCalls - 3;
  ASSERT_LE(sky, 1u);
  // With 100 triangles in the caster, 20 in the flat mesh and no sky this is 5 * 100 * 2 + 3 * 20
  // + 0 + 2 = 1062.
  EXPECT_EQ(gpu.triangles, 5 * casterTriangles * 2 + 3 * flatTriangles + sky + 2);
  EXPECT_EQ(gpu.depthOnlyTriangles, 5 * casterTriangles);
  EXPECT_EQ(gpu.blits, 1u) << "the multisampled frame is resolved once";
  EXPECT_GT(gpu.programChanges, 0u);
  EXPECT_LE(gpu.stateChanges, gpu.stateCalls);
  // Every change belongs to exactly one group, so a new group must be added to this sum.
  EXPECT_EQ(gpu.stateChanges, gpu.targetChanges + gpu.programChanges + gpu.textureChanges +
                                  gpu.vertexInputChanges + gpu.blendChanges + gpu.depthChanges +
                                  gpu.rasterChanges);
  EXPECT_GT(gpu.uploadBytes, 0u) << "the instances are sent every frame";

  // A call that sets what is set already is a call, not a change.
  const GpuWork before = GpuCounters::Total();
  glUseProgram(0);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  const GpuWork calls = GpuCounters::Total() - before;
  EXPECT_EQ(calls.stateCalls, 3u);
  // Only the first glUseProgram can change anything, and the texture binding can add one more
  // change at most.
  EXPECT_LE(calls.programChanges, 1u);
  EXPECT_LE(calls.stateChanges, 2u);

  // Texture memory follows what is made and deleted, every mipmap level counted.
  const int64_t held = GpuCounters::Memory().textureBytes;
  const std::vector<uint8_t> pixels(64 * 32 * 4, 255);
  const TextureId smooth = R().CreateTexture(64, 32, pixels, true, nullptr);
  const TextureId sharp = R().CreateTexture(64, 32, pixels, false, nullptr);
  ASSERT_NE(smooth, kNoTexture);
  ASSERT_NE(sharp, kNoTexture);
  int64_t chain = 0;  // 64x32, 32x16, ... 2x1, 1x1
  // Halves both sides and keeps the shorter one at 1, counting the 1x1 level before leaving: 2048
  // + 512 + 128 + 32 + 8 + 2 + 1 = 2731 texels, or 10924 bytes.
  for (glm::ivec2 size(64, 32);; size = glm::max(size / 2, glm::ivec2(1))) {
    chain += int64_t(size.x) * size.y * 4;
    if (size == glm::ivec2(1)) break;
  }
  // The smooth texture has the whole chain, the sharp one only its first level: 10924 + 8192 =
  // 19116 bytes.
  EXPECT_EQ(GpuCounters::Memory().textureBytes - held, chain + 64 * 32 * 4);
  R().DestroyTexture(smooth);
  R().DestroyTexture(sharp);
  EXPECT_EQ(GpuCounters::Memory().textureBytes, held);
}

TEST_F(RendererTest, OverdrawCountsEveryFragmentOfAKnownFrame) {
  SKIP_WITHOUT_GL();
  const glm::ivec2 screen = Screen();
  const float w = float(screen.x), h = float(screen.y);
  Frame([&](Renderer& r) {
    PlainCamera(r);
    // Looking high up, the sky fills the screen: one fragment a pixel.
    CameraView up;
    up.fovYDegrees = 60.0f;
    up.rotation = CameraView::LookRotation(glm::vec3(0.0f, 1.0f, 0.2f));
    // Replaces the level camera, under which the sky would fill only the upper half. This one
    // looks about 79 degrees up, so even its lower edge is above the horizon.
    r.SetCamera(up);
    // The whole screen once, its left half twice more, and a 10 x 10 corner once more.
    r.DrawRect(Rect{0.0f, 0.0f, w, h}, glm::vec4(1, 0, 0, 0.5f));
    r.DrawRect(Rect{0.0f, 0.0f, w / 2, h}, glm::vec4(0, 1, 0, 0.5f));
    r.DrawRect(Rect{0.0f, 0.0f, w / 2, h}, glm::vec4(0, 0, 1, 0.5f));
    r.DrawRect(Rect{0.0f, 0.0f, 10.0f, 10.0f}, glm::vec4(1, 1, 1, 0.5f));
  });
  const Image before = R().Capture();
  Renderer::Overdraw overdraw;
  std::string error;
  ASSERT_TRUE(R().MeasureOverdraw(&overdraw, &error)) << error;
  const double pixels = double(screen.x) * screen.y;
  EXPECT_DOUBLE_EQ(overdraw.world.perPixel, 1.0);
  EXPECT_EQ(overdraw.world.most, 1u);
  // One full screen plus two halves is two screens, and the corner adds 10 * 10: at 540 x 960 that
  // is 1036800 + 100 fragments.
  EXPECT_EQ(overdraw.ui.fragments, uint64_t(pixels * 2) + 100u);
  // The corner lies under all four rectangles: the full one, both left halves and itself.
  EXPECT_EQ(overdraw.ui.most, 4u);
  EXPECT_DOUBLE_EQ(overdraw.Total(), 1.0 + (pixels * 2 + 100.0) / pixels);
  // The window's picture is left as it was, and the counting target is given back.
  EXPECT_EQ(R().Capture().pixels, before.pixels);
  // Read after a first measurement, so anything kept from it is already included; the second must
  // add nothing.
  const int64_t targets = GpuCounters::Memory().targetBytes;
  ASSERT_TRUE(R().MeasureOverdraw(&overdraw, &error)) << error;
  EXPECT_EQ(GpuCounters::Memory().targetBytes, targets);
}

TEST_F(RendererTest, SteadyStateFramesDoNotAllocate) {
  SKIP_WITHOUT_GL();
  // Does not go through Frame, because the captured picture is itself a fresh allocation each
  // time.
  auto frame = [&] {
    R().BeginFrame(Screen());
    Scene().Draw({});
    R().EndFrame();
  };
  for (int i = 0; i < 3; ++i) frame();  // buffers grow to fit
  // Cleared before arming, and disarmed again before the check, since the test framework may
  // allocate on this thread too.
  allocations = 0;
  countAllocations = true;
  for (int i = 0; i < 3; ++i) frame();
  countAllocations = false;
  EXPECT_EQ(allocations, 0u);
}

TEST_F(RendererTest, ShadersAlsoCompileAsGlslEs) {
  SKIP_WITHOUT_GL();
  // OpenGL 4.3 takes GLSL ES 3.00 by itself, older versions only with this extension. epoxy gives
  // the version as major * 10 + minor, so 4.3 is 43.
  if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
    GTEST_SKIP() << "this OpenGL cannot compile GLSL ES 3.00";
  }
  for (const RenderShaders::Source* source : RenderShaders::All()) {
    ShaderProgram program;
    std::string error;
    // An EXPECT, so one broken shader does not hide the errors of those after it.
    EXPECT_TRUE(program.Build(source->name, RenderShaders::kEsHeader, source->vertex,
                              source->fragment, &error))
        << error;
  }
}

TEST_F(RendererTest, ShaderErrorsNameTheProgramAndStage) {
  SKIP_WITHOUT_GL();
  struct Case {
    std::string_view vertex;
    std::string_view fragment;
    std::string_view message;
  };
  // Each case pairs one faulty source with a working one, so the message can only be about the
  // stage named.
  const Case cases[] = {
      {"void main() { nonsense; }", RenderShaders::Lit().fragment, "shader broken: vertex stage: "},
      {RenderShaders::Lit().vertex, "void main() { nonsense; }", "shader broken: fragment stage: "},
      // A stage without main compiles on its own; only linking finds it missing.
      {"void helper() {}", RenderShaders::Lit().fragment, "shader broken: link: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message));
    ShaderProgram program;
    std::string error;
    EXPECT_FALSE(
        program.Build("broken", RenderShaders::kDesktopHeader, c.vertex, c.fragment, &error));
    // rfind from position 0 matches only at the start, so this checks for a prefix.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_GT(error.size(), c.message.size()) << "no log line from the driver";
    // The driver's log may have many lines; the message must stay on one.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST_F(RendererTest, ImageFillsCoverTheRightPart) {
  SKIP_WITHOUT_GL();
  const Rect box{170.0f, 380.0f, 200.0f, 200.0f};
  // Points by their place in the box, 0..1 from the bottom-left.
  const glm::vec2 left{0.15f, 0.5f}, right{0.85f, 0.5f}, bottom{0.5f, 0.1f}, middle{0.5f, 0.5f},
      topRight{0.8f, 0.8f}, topLeft{0.2f, 0.8f}, bottomRight{0.8f, 0.2f}, bottomLeft{0.2f, 0.2f};
  struct Case {
    const char* what;
    ImageFill fill;
    std::vector<glm::vec2> filled, empty;
  };
  // A radial fill starts at the top and runs clockwise: a quarter covers the top right, three
  // quarters leave only the top left, and the reversed quarter covers the top left. The vertical
  // quarter ends at 380 + 50 = row 430, between the points at rows 400 and 480.
  const Case cases[] = {
      {"horizontal half", {FillMethod::Horizontal, 0.5f, false}, {left}, {right}},
      {"horizontal half from the right", {FillMethod::Horizontal, 0.5f, true}, {right}, {left}},
      {"vertical quarter", {FillMethod::Vertical, 0.25f, false}, {bottom}, {middle}},
      {"radial quarter",
       {FillMethod::Radial, 0.25f, false},
       {topRight},
       {topLeft, bottomRight, bottomLeft}},
      {"radial quarter the other way",
       {FillMethod::Radial, 0.25f, true},
       {topLeft},
       {topRight, bottomRight}},
      {"radial three quarters",
       {FillMethod::Radial, 0.75f, false},
       {topRight, bottomRight, bottomLeft},
       {topLeft}},
      {"radial full",
       {FillMethod::Radial, 1.0f, false},
       {topRight, topLeft, bottomRight, bottomLeft},
       {}},
      {"nothing", {FillMethod::Horizontal, 0.0f, false}, {}, {left, right, middle}},
      {"over one is full", {FillMethod::Vertical, 7.0f, false}, {bottom, middle, topLeft}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image image = Frame([&](Renderer& r) {
      PlainCamera(r);
      // An empty sprite shows as the plain tint, so filled parts are solid magenta and need no
      // texture.
      r.DrawImage(box, Sprite{}, glm::vec4(1, 0, 1, 1), c.fill);
    });
    // Turns a place in the box into a pixel: (0.15, 0.5) is (170 + 30, 380 + 100) = (200, 480).
    auto at = [&](glm::vec2 p) {
      return PixelUp(image, int(box.x + p.x * box.width), int(box.y + p.y * box.height));
    };
    for (glm::vec2 p : c.filled) EXPECT_TRUE(IsMagenta(at(p))) << p.x << "," << p.y;
    for (glm::vec2 p : c.empty) EXPECT_FALSE(IsMagenta(at(p))) << p.x << "," << p.y;
  }
}

TEST_F(RendererTest, ClipRectLimitsTheUi) {
  SKIP_WITHOUT_GL();
  TextStyle style;
  style.size = 60.0f;
  style.colour = {1, 0, 1, 1};
  const Image image = Frame([&](Renderer& r) {
    PlainCamera(r);
    // Covers columns 100 to 299 and rows 300 to 499, so the pixels tested below lie just inside
    // and just outside its edges.
    r.SetClipRect(Rect{100, 300, 200, 200});
    r.DrawRect(Rect{0, 0, 540, 960}, glm::vec4(1, 0, 1, 1));
    r.ClearClipRect();
    // Outside the earlier clip on purpose: it appears only if clearing took effect.
    r.DrawRect(Rect{400, 700, 50, 50}, glm::vec4(1, 0, 1, 1));
    // Text is checked apart from rectangles: glyphs must show left of column 200 and none of their
    // pixels beyond it.
    r.SetClipRect(Rect{0, 0, 200, 100});
    r.DrawText("MMMMMMMM", Rect{0, 0, 540, 100}, style);
  });
  EXPECT_TRUE(IsMagenta(PixelUp(image, 150, 400)));
  EXPECT_TRUE(IsMagenta(PixelUp(image, 101, 301)));
  EXPECT_FALSE(IsMagenta(PixelUp(image, 99, 400)));
  EXPECT_FALSE(IsMagenta(PixelUp(image, 150, 501)));
  EXPECT_TRUE(IsMagenta(PixelUp(image, 420, 720)));
  EXPECT_GT(CountIn(image, Rect{0, 0, 200, 100}, IsMagenta), 200);
  EXPECT_EQ(CountIn(image, Rect{200, 0, 340, 100}, IsMagenta), 0);
}

TEST_F(RendererTest, TexturesKeepTheirOrientationAndSlices) {
  SKIP_WITHOUT_GL();
  std::string error;
  // Two rows, top-down: red over blue.
  const std::vector<uint8_t> twoRows = {255, 0, 0,   255, 255, 0, 0,   255,
                                        0,   0, 255, 255, 0,   0, 255, 255};
  const TextureId stripes = R().CreateTexture(2, 2, twoRows, false, &error);
  ASSERT_NE(stripes, kNoTexture) << error;
  // Three by three: a green middle inside a red frame, nine-sliced with one-pixel borders.
  std::vector<uint8_t> framed;
  // Entry 4 of the nine is row 1, column 1: the middle of the three by three picture.
  for (int i = 0; i < 9; ++i) {
    const bool centre = i == 4;
    framed.insert(framed.end(), {uint8_t(centre ? 0 : 255), uint8_t(centre ? 255 : 0), 0, 255});
  }
  const TextureId frame = R().CreateTexture(3, 3, framed, false, &error);
  ASSERT_NE(frame, kNoTexture) << error;
  EXPECT_EQ(R().TextureSize(frame), glm::ivec2(3, 3));
  Sprite sliced = R().MakeSprite(frame, glm::vec4(1.0f));
  // One border texel becomes ten screen pixels. The image drawn at 200..500 by 20..140 thus has
  // its middle from 210 to 490 and from 30 to 130, and the pixels checked below lie five pixels to
  // either side of those lines.
  sliced.borderScale = 10.0f;

  const Image image = Frame([&](Renderer& r) {
    PlainCamera(r);
    r.DrawImage(Rect{20, 20, 100, 100}, r.MakeSprite(stripes));
    r.DrawImage(Rect{200, 20, 300, 120}, sliced);
    r.DrawImage(Rect{20, 300, 100, 100}, r.MakeSprite(stripes), glm::vec4(0, 1, 1, 1));
  });
  EXPECT_TRUE(IsRed(PixelUp(image, 70, 110)));
  const glm::ivec4 low = PixelUp(image, 70, 30);
  EXPECT_TRUE(low.b > 200 && low.r < 60) << "bottom row of the texture at the bottom";
  // Corners and edges keep ten pixels of frame; the middle stretches.
  EXPECT_TRUE(IsRed(PixelUp(image, 205, 25)));
  EXPECT_TRUE(IsRed(PixelUp(image, 350, 25)));
  EXPECT_TRUE(IsRed(PixelUp(image, 495, 135)));
  const glm::ivec4 inside = PixelUp(image, 350, 80);
  EXPECT_TRUE(inside.g > 200 && inside.r < 60);
  const glm::ivec4 insideNearEdge = PixelUp(image, 215, 35);
  EXPECT_TRUE(insideNearEdge.g > 200 && insideNearEdge.r < 60);
  // A tint multiplies: red times cyan is black.
  const glm::ivec4 tinted = PixelUp(image, 70, 390);
  EXPECT_LT(tinted.r + tinted.g + tinted.b, 30);

  R().DestroyTexture(stripes);
  R().DestroyTexture(frame);
  // A destroyed texture's id must stop answering with its old size.
  EXPECT_EQ(R().TextureSize(frame), glm::ivec2(0));
}

TEST_F(RendererTest, BadTexturesAndMeshesAreRefusedWithAReason) {
  SKIP_WITHOUT_GL();
  std::string error;
  const std::vector<uint8_t> few(10);
  EXPECT_EQ(R().CreateTexture(4, 4, few, true, &error), kNoTexture);
  // Four by four pixels of four bytes are 64; only 10 were passed.
  EXPECT_NE(error.find("needs 64 bytes"), std::string::npos) << error;
  EXPECT_EQ(R().CreateTexture(0, 4, few, true, &error), kNoTexture);
  EXPECT_NE(error.find("0x4"), std::string::npos) << error;
  EXPECT_FALSE(R().UpdateTexture(TextureId(9999), few, &error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;

  const MeshData palm = island::IslandMeshes::Palm();
  // The name is taken already, as the island's art was registered when the window was opened.
  EXPECT_EQ(R().AddMesh("palm", palm, true, &error), kNoMesh);
  EXPECT_NE(error.find("already used"), std::string::npos) << error;
  MeshData broken = palm;
  // Indices run up to size() - 1, so this is the smallest one that is out of range.
  broken.indices.back() = uint32_t(broken.vertices.size());
  EXPECT_EQ(R().AddMesh("broken", broken, true, &error), kNoMesh);
  EXPECT_NE(error.find("past its"), std::string::npos) << error;
  EXPECT_EQ(R().AddMesh("empty", MeshData{}, true, &error), kNoMesh);
  // A refused mesh must not leave its name behind, or a later correct one could not use it.
  EXPECT_EQ(R().FindMesh("broken"), kNoMesh);

  for (const auto& entry : island::IslandMeshes::Catalog()) {
    const MeshId id = R().FindMesh(entry.name);
    ASSERT_NE(id, kNoMesh) << entry.name;
    EXPECT_EQ(R().MeshName(id), entry.name);
  }
  EXPECT_EQ(R().FindMesh("no_such_mesh"), kNoMesh);
  EXPECT_EQ(R().MeshName(kNoMesh), "");
}

TEST_F(RendererTest, TextLandsWhereItIsAligned) {
  SKIP_WITHOUT_GL();
  const Rect box{20.0f, 200.0f, 500.0f, 500.0f};
  struct Case {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
    Rect inked;  // where the glyphs must be
    Rect blank;  // where they must not
  };
  // The box spans columns 20 to 519 and rows 200 to 699. Top cases expect ink in rows 640 to 699,
  // the bottom case in 200 to 249, and the centred one around (270, 450). Each blank area lies
  // where a wrong alignment would put glyphs.
  const Case cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, {20, 640, 120, 60}, {400, 200, 120, 500}},
      {HorizontalAlign::Right, VerticalAlign::Top, {400, 640, 120, 60}, {20, 200, 120, 500}},
      {HorizontalAlign::Centre, VerticalAlign::Middle, {220, 430, 100, 40}, {20, 200, 100, 500}},
      {HorizontalAlign::Left, VerticalAlign::Bottom, {20, 200, 120, 50}, {20, 500, 500, 200}},
  };
  for (const Case& c : cases) {
    // Shows the case as two digits, horizontal first and vertical second.
    SCOPED_TRACE(int(c.horizontal) * 10 + int(c.vertical));
    TextStyle style;
    style.size = 40.0f;
    style.colour = {1, 0, 1, 1};
    style.horizontal = c.horizontal;
    style.vertical = c.vertical;
    const Image image = Frame([&](Renderer& r) {
      PlainCamera(r);
      r.DrawText("MMMM", box, style);
    });
    EXPECT_GT(CountIn(image, c.inked, IsMagenta), 200);
    EXPECT_EQ(CountIn(image, c.blank, IsMagenta), 0);
  }
}

TEST_F(RendererTest, TextOutlineSurroundsTheGlyphs) {
  SKIP_WITHOUT_GL();
  TextStyle style;
  style.size = 60.0f;
  style.colour = {1, 0, 1, 1};
  style.outlineWidth = 3.0f;
  style.outlineColour = {0, 1, 0, 1};
  const Rect box{20.0f, 400.0f, 500.0f, 100.0f};
  auto green = [](glm::ivec4 p) { return p.g > 200 && p.r < 80 && p.b < 80; };
  const Image outlined = Frame([&](Renderer& r) {
    PlainCamera(r);
    r.DrawText("Island", box, style);
  });
  // The same style with only the width changed, so the green counted below can come from nothing
  // but the outline.
  style.outlineWidth = 0.0f;
  const Image plain = Frame([&](Renderer& r) {
    PlainCamera(r);
    r.DrawText("Island", box, style);
  });
  EXPECT_GT(CountIn(outlined, box, green), 300);
  EXPECT_EQ(CountIn(plain, box, green), 0);
  // The outline must not cover the letters themselves.
  EXPECT_GT(CountIn(outlined, box, IsMagenta), 300);
}

TEST_F(RendererTest, FramesFollowTheRequestedSize) {
  SKIP_WITHOUT_GL();
  // Half the window's size each way; the captured picture has to follow the frame, not the window.
  const Image half = Frame([&](Renderer&) { Scene().Draw({}); }, {270, 480});
  EXPECT_EQ(half.width, 270);
  EXPECT_EQ(half.height, 480);
  EXPECT_GT(R().LastFrame().instances, 10u);
  // A minimised window has no drawable: the frame is skipped, not failed.
  R().BeginFrame({0, 0});
  // Drawing into a skipped frame must do no harm, so callers need not check the size themselves.
  Scene().Draw({});
  R().EndFrame();
  EXPECT_EQ(R().LastFrame().drawCalls, 0u);
  EXPECT_EQ(R().Capture().width, 0);
}

TEST_F(RendererTest, PngRoundTripsAndFailedWritesLeaveNothing) {
  SKIP_WITHOUT_GL();
  const Image image = Showcase({});
  const std::string path = RenderTestWindow::OutputPath("render_roundtrip.png");
  std::string error;
  ASSERT_TRUE(Screenshot::SavePng(image, path, &error)) << error;
  int w = 0, h = 0, channels = 0;
  // Asks for four channels whatever the file holds, to match the layout of the image in memory.
  unsigned char* loaded = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(w, image.width);
  EXPECT_EQ(h, image.height);
  // PNG loses nothing, so each byte including alpha must come back the same.
  EXPECT_EQ(std::memcmp(loaded, image.pixels.data(), image.pixels.size()), 0);
  stbi_image_free(loaded);
  EXPECT_FALSE(HasPartialFile(path));

  // Its directory does not exist, so the write cannot begin; the message has to name the path.
  const std::string nowhere = RenderTestWindow::OutputPath("no_such_dir/shot.png");
  EXPECT_FALSE(Screenshot::SavePng(image, nowhere, &error));
  EXPECT_NE(error.find(nowhere), std::string::npos) << error;
  EXPECT_FALSE(HasPartialFile(nowhere));
  EXPECT_FALSE(Screenshot::SavePng(RgbaImage{}, path, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

// A disk that takes only the first few KB (a file-size limit stands in for a full disk): the
// picture is a failure with the reason, and neither it nor its partial file is left behind.
TEST(ScreenshotTest, AWriteTheDiskRefusesIsAFailureAndLeavesNothing) {
  RgbaImage noise;
  noise.width = noise.height = 128;
  noise.pixels.resize(128 * 128 * 4);
  uint32_t x = 12345;
  // Noise hardly compresses, so the file stays near 65536 bytes, far over the limit set below; a
  // plain picture might fit under it. The top byte is taken because the low bits of this generator
  // repeat quickly.
  for (auto& p : noise.pixels) p = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
  const std::string path = RenderTestWindow::OutputPath("render_full_disk.png");
  // A picture left by an earlier run would make the check for a missing file fail.
  std::filesystem::remove(path);
  std::string error;
  bool saved = true;
  {
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // just fails, as on a full disk, so this has to come before the limit is lowered.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered; with the hard one untouched the process may raise it again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    saved = Screenshot::SavePng(noise, path, &error);
    // Put back before any EXPECT runs, because the limit holds for the whole process and would
    // also cut off a report written to a file. The signal's handling returns only after the limit
    // is lifted.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(HasPartialFile(path));
}

}  // namespace
}  // namespace engine::test
