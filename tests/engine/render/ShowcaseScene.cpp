/*
 * Builds a fixed island scene and a sample user interface out of calls to the Renderer. The
 * constructor makes two pictures in code and turns them into sprites that later frames reuse. Draw
 * sets the camera and the lighting, then submits the world if asked, then the panels and labels.
 * Positions, angles and sizes are constants or follow from loop counters and the frame size, with
 * no randomness or clock, so the same parts and frame size give the same submissions each time.
 */
#include "ShowcaseScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "game/art/IslandMeshes.h"

namespace engine::test {
namespace {

// The matrices are built as translate * rotate * scale, so a mesh is scaled first, then turned
// about the y axis, then moved. The position is therefore not affected by the yaw or the scale.
glm::mat4 Place(glm::vec3 position, float yawDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// A rounded button picture made in code, as the game makes its own: white with a soft rim,
// transparent corners.
std::vector<uint8_t> ButtonPixels(int size, int radius) {
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Clamping the pixel's centre to the inner square gives the nearest point of that square,
      // and the distance to it decides what is inside the rounded shape. With size 48 and radius
      // 16, pixel (0, 0) is measured from (16, 16): d is about 21.9 and alpha 0. Pixel (0, 24) has
      // d = 15.5, so alpha is 0.5, stored as 127. std::clamp needs low <= high, so the radius may
      // be at most half the size.
      const float cx = std::clamp(float(x) + 0.5f, float(radius), float(size - radius));
      const float cy = std::clamp(float(y) + 0.5f, float(radius), float(size - radius));
      const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      const float alpha = std::clamp(float(radius) - d, 0.0f, 1.0f);
      // The rim is the outer 3 pixels of the shape plus the last five rows, which makes that edge
      // thicker.
      const bool rim = d > float(radius) - 3.0f || y > size - 6;
      uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = p[1] = p[2] = rim ? 205 : 255;
      p[3] = uint8_t(alpha * 255.0f);
    }
  }
  return rgba;
}

}  // namespace

// Keeps a reference to the renderer, which must outlive the scene.
ShowcaseScene::ShowcaseScene(Renderer& renderer) : renderer_(renderer) {
  const int size = 48, radius = 16;
  const auto pixels = ButtonPixels(size, radius);
  const TextureId texture = renderer_.CreateTexture(size, size, pixels, true, nullptr);
  // The 16 given for all four sides is the corner radius of the picture, so the two must change
  // together.
  button_ = renderer_.MakeSprite(texture, glm::vec4(float(radius)));
  // A radius of half the size shrinks the inner square to the single point (32, 32), which turns
  // the rounded square into a disc.
  const auto disc = ButtonPixels(64, 32);
  disc_ = renderer_.MakeSprite(renderer_.CreateTexture(64, 64, disc, true, nullptr));
}

MeshId ShowcaseScene::Mesh(const char* name) const { return renderer_.FindMesh(name); }

CameraView ShowcaseScene::ViewCamera() {
  CameraView camera;
  camera.position = {0.0f, 15.5f, 15.0f};
  // LookRotation is given a direction, so the position is taken from the target: (0, 0, -2.5) -
  // (0, 15.5, 15) = (0, -15.5, -17.5), about 41 degrees downwards.
  camera.rotation = CameraView::LookRotation(glm::vec3(0.0f, 0.0f, -2.5f) - camera.position);
  camera.fovYDegrees = 50.0f;
  camera.nearPlane = 0.3f;
  camera.farPlane = 400.0f;
  return camera;
}

// Rectangles count y from the bottom. On a 960 pixel high screen this one runs from 850 to 920,
// leaving 40 pixels above it. Both the panel and the label use it.
Rect ShowcaseScene::CoinLabelRect(glm::ivec2 screen) {
  return Rect{40.0f, float(screen.y) - 110.0f, 220.0f, 70.0f};
}

void ShowcaseScene::Draw(const Parts& parts) {
  renderer_.SetCamera(ViewCamera());
  SceneLighting lighting;
  // The camera looks along -z at the buildings' fronts: the sun comes from behind it and
  // from its upper left, so the fronts are lit.
  lighting.lightDirection = {-0.5f, -1.0f, -0.45f};
  lighting.shadowCentre = {0.0f, 0.0f, -1.0f};
  lighting.shadowRadius = 14.0f;
  renderer_.SetLighting(lighting);
  // centreMesh is passed on here, so it has no effect when world is off.
  if (parts.world) DrawWorld(parts.centreMesh);
  DrawUi(parts);
}

void ShowcaseScene::DrawWorld(bool centreMesh) {
  const glm::vec4 white(1.0f);
  renderer_.Submit(Mesh("sea"), white, Place({0, island::IslandMeshes::kSeaLevel, 0}));
  renderer_.Submit(Mesh("island"), white, Place({0, 0, 0}));

  // Palms around the edge, coconuts under some of them.
  const glm::vec3 palms[] = {{-6.5f, 0, -5.0f}, {-7.5f, 0, 0.5f},  {6.8f, 0, 1.0f},
                             {5.5f, 0, -7.0f},  {-3.0f, 0, -8.0f}, {1.5f, 0, -8.6f},
                             {7.3f, 0, -3.5f},  {-6.0f, 0, 5.5f}};
  for (size_t i = 0; i < std::size(palms); ++i) {
    const float yaw = float(i) * 47.0f;
    // The scale runs through 0.90, 0.96, 1.02 and 1.08 and then starts again, so neighbouring
    // palms differ without random numbers.
    const float scale = 0.9f + 0.06f * float(i % 4);
    renderer_.Submit(Mesh("palm"), white, Place(palms[i], yaw, glm::vec3(scale)));
    for (int c = 0; c < 2; ++c) {
      // The two coconuts lie 0.9 from the trunk at yaw + 30 and yaw + 120 degrees; for the second
      // palm, with yaw 47, that is 77 and 167.
      const float a = glm::radians(yaw + 90.0f * float(c) + 30.0f);
      renderer_.Submit(Mesh("coconut"), white,
                       Place(palms[i] + glm::vec3(std::cos(a) * 0.9f, 0, std::sin(a) * 0.9f)));
    }
  }
  // Factory with its worker, halves going in and gold coming out.
  const glm::vec3 factory(3.2f, 0.0f, -3.2f);
  renderer_.Submit(Mesh("factory"), white, Place(factory, -20.0f));
  // The offsets from the factory are along the world axes and do not turn with its -20 degrees.
  // Turning the factory means adjusting them by hand.
  renderer_.Submit(Mesh("worker"), white, Place(factory + glm::vec3(-0.2f, 0.12f, 2.6f), 160.0f));
  for (int i = 0; i < 3; ++i) {
    renderer_.Submit(
        Mesh("coconut_half"), white,
        Place(factory + glm::vec3(-2.2f + 0.32f * float(i), 0, 2.6f), 40.0f * float(i)));
  }
  // Remainder and integer division by 3 lay out rows of three: i = 4 lands in column 1 of the
  // second row, at x -0.9 and z 3.3 from the factory.
  for (int i = 0; i < 5; ++i) {
    renderer_.Submit(
        Mesh("nugget"), white,
        Place(factory + glm::vec3(-1.2f + 0.3f * float(i % 3), 0.0f, 3.0f + 0.3f * float(i / 3)),
              35.0f * float(i)));
  }
  renderer_.Submit(Mesh("home"), white, Place({-3.8f, 0, -4.6f}, 15.0f));
  renderer_.Submit(Mesh("hut"), white, Place({-0.6f, 0, -6.8f}, -10.0f));

  // A spot to buy the next palm, with its fill bar and its zone.
  const glm::vec3 spot(-3.4f, 0.0f, 2.4f);
  renderer_.Submit(Mesh("spot"), glm::vec4(0.55f, 0.85f, 1.0f, 1.0f), Place(spot));
  // The x scale is 1.1 * 0.6 = 0.66, and the offset of -0.55 is half of 1.1, so a change to the
  // 1.1 needs a new offset too.
  renderer_.Submit(
      Mesh("spot_bar"), glm::vec4(0.35f, 0.85f, 0.3f, 1.0f),
      Place(spot + glm::vec3(-0.55f, 0.066f, 0.45f), 0.0f, {1.1f * 0.6f, 1.0f, 0.16f}));
  renderer_.Submit(Mesh("zone"), glm::vec4(1.0f), Place(spot, 0.0f, glm::vec3(1.6f)));
  renderer_.Submit(Mesh("marker_arrow"), white,
                   Place(spot + glm::vec3(0, 1.4f, 0), 0.0f, glm::vec3(0.8f)));

  // Helpers in their own shirt colours.
  renderer_.Submit(Mesh("character_run"), glm::vec4(0.3f, 0.7f, 1.0f, 1.0f),
                   Place({2.5f, 0, 2.2f}, -60.0f));
  renderer_.Submit(Mesh("character_idle"), glm::vec4(0.6f, 0.9f, 0.35f, 1.0f),
                   Place({-5.0f, 0, -1.5f}, 150.0f));

  if (centreMesh) {
    // The player, carrying a stack, with the "MAX" plate over it.
    const glm::vec3 player(0.0f, 0.0f, 0.4f);
    renderer_.Submit(Mesh("character_hold"), glm::vec4(1.0f, 0.35f, 0.3f, 1.0f), Place(player));
    // The coconuts sit at heights 1.02 to 1.98 in steps of 0.24. The plate is at 2.4, so a seventh
    // one, at 2.46, would run into it.
    for (int i = 0; i < 5; ++i) {
      renderer_.Submit(
          Mesh("coconut"), white,
          Place(player + glm::vec3(0.0f, 1.02f + 0.24f * float(i), 0.55f), 30.0f * float(i)));
    }
    renderer_.Submit(Mesh("marker_max"), white, Place(player + glm::vec3(0.0f, 2.4f, 0.55f)));
  }
}

void ShowcaseScene::DrawUi(const Parts& parts) {
  const glm::ivec2 screen = renderer_.FrameSize();
  const float w = float(screen.x), h = float(screen.y);
  const Rect coin = CoinLabelRect(screen);
  if (parts.panels) {
    // The panel is 14 pixels wider than the label on each side, so the text does not touch its
    // edge.
    renderer_.DrawImage(Rect{coin.x - 14.0f, coin.y, coin.width + 28.0f, coin.height}, button_,
                        glm::vec4(0.12f, 0.2f, 0.35f, 0.55f));
    // Progress bar under the coin counter.
    renderer_.DrawImage(Rect{40.0f, h - 140.0f, 220.0f, 18.0f}, button_,
                        glm::vec4(0.1f, 0.15f, 0.25f, 0.5f));
    // Uses the same rectangle as the bar's background; the fill of 0.65 shows 143 of its 220
    // pixels.
    renderer_.DrawImage(Rect{40.0f, h - 140.0f, 220.0f, 18.0f}, Sprite{},
                        glm::vec4(1.0f, 0.8f, 0.2f, 1.0f),
                        ImageFill{FillMethod::Horizontal, 0.65f, false});
    // A radial timer at the top right.
    renderer_.DrawImage(Rect{w - 110.0f, h - 110.0f, 70.0f, 70.0f}, disc_,
                        glm::vec4(0.1f, 0.15f, 0.25f, 0.5f));
    // The inner disc is inset by (70 - 54) / 2 = 8 pixels, which is why its corner is at w - 102
    // and not w - 110.
    renderer_.DrawImage(Rect{w - 102.0f, h - 102.0f, 54.0f, 54.0f}, disc_,
                        glm::vec4(0.4f, 0.9f, 0.4f, 1.0f),
                        ImageFill{FillMethod::Radial, 0.7f, false});
    // A big friendly button at the bottom.
    renderer_.DrawImage(Rect{w * 0.5f - 150.0f, 60.0f, 300.0f, 90.0f}, button_,
                        glm::vec4(0.3f, 0.8f, 0.35f, 1.0f));
  }
  if (parts.text) {
    TextStyle coinStyle;
    coinStyle.size = 40.0f;
    coinStyle.vertical = VerticalAlign::Middle;
    coinStyle.horizontal = HorizontalAlign::Left;
    coinStyle.outlineWidth = 2.5f;
    coinStyle.outlineColour = {0.1f, 0.15f, 0.3f, 1.0f};
    renderer_.DrawText("1 250 <size=26>gold</size>", coin, coinStyle);

    TextStyle button;
    button.size = 38.0f;
    button.horizontal = HorizontalAlign::Centre;
    button.vertical = VerticalAlign::Middle;
    button.outlineWidth = 2.0f;
    button.outlineColour = {0.1f, 0.4f, 0.15f, 1.0f};
    // This rectangle is the button's own raised by 6 pixels, so the label sits a little above the
    // middle.
    renderer_.DrawText("Upgrade  <size=28>250</size>",
                       Rect{w * 0.5f - 150.0f, 66.0f, 300.0f, 90.0f}, button);

    TextStyle small;
    small.size = 22.0f;
    small.colour = {0.15f, 0.2f, 0.3f, 1.0f};
    small.horizontal = HorizontalAlign::Centre;
    small.wrap = true;
    // Sixty pixels are kept free on either side: a 540 pixel wide frame leaves 420 for the text,
    // which wraps inside that.
    renderer_.DrawText("Carry coconuts to the factory: each one turns into a gold nugget.",
                       Rect{60.0f, 160.0f, w - 120.0f, 60.0f}, small);
  }
}

}  // namespace engine::test
