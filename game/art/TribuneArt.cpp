#include "game/art/TribuneArt.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/SceneMeshTable.h"
#include "game/art/ArtColour.h"

namespace island {
using engine::MeshBuilder;
using engine::MeshData;

namespace {

constexpr glm::vec3 kStep = Rgb(0xE9EEF5);
constexpr glm::vec3 kStepEdge = Rgb(0xC9D2DE);
constexpr glm::vec3 kRiser = Rgb(0x4F8FE8);
constexpr glm::vec3 kFrame = Rgb(0x3A68B8);
constexpr glm::vec3 kShirt = Rgb(0xFFFFFF);
constexpr glm::vec3 kShorts = Rgb(0x3A3F4A);
constexpr glm::vec3 kSkin = Rgb(0xF2C9A0);
constexpr glm::vec3 kSkinDark = Rgb(0xB9825A);
constexpr glm::vec3 kHair = Rgb(0x5A3720);
constexpr glm::vec3 kEye = Rgb(0x2A2A33);

// The seat grid (kept in step with TribuneController's offsets).
constexpr int kRows = 10;
constexpr float kRowRise = 0.199f;
constexpr float kRowDepth = 0.1986f;
constexpr float kFigureBase = 0.2f;  // a figure template's local y: the front step's top
constexpr float kBlockZ[2][2] = {{-0.96f, 0.96f}, {1.30f, 3.22f}};

glm::mat4 Translate(glm::vec3 t) { return glm::translate(glm::mat4(1.0f), t); }

// Built facing +x, then turned to face +z like every island figure (templates turn them to
// face the stand's front).
const glm::mat4 kFaceForward = glm::rotate(glm::mat4(1.0f), -1.5707963f, glm::vec3(0, 1, 0));

// A figure about 0.9 tall, arms up and out: the crowd cheers. The shirt is tinted by the
// figure's material; `build` widens or narrows it so a crowd of three builds looks mixed.
MeshData Supporter(float build, bool longShirt) {
  MeshBuilder b;
  b.PushTransform(kFaceForward);
  const float w = 0.11f * build;
  b.SetTinted(false);
  // Legs and shorts.
  for (int side = -1; side <= 1; side += 2) {
    const float z = 0.055f * float(side);
    b.AddBox({-0.045f, 0.0f, z - 0.04f}, {0.045f, 0.26f, z + 0.04f}, kSkin);
    b.AddBox({-0.05f, 0.22f, z - 0.05f}, {0.05f, 0.36f, z + 0.05f}, kShorts);
  }
  // Shirt (tinted).
  b.SetTinted(true);
  b.AddBox({-0.07f, longShirt ? 0.30f : 0.34f, -w}, {0.07f, 0.62f, w}, kShirt);
  // Arms raised in a V, hands open.
  for (int side = -1; side <= 1; side += 2) {
    b.PushTransform(Translate({0.0f, 0.58f, (w + 0.02f) * float(side)}) *
                    glm::rotate(glm::mat4(1.0f), -0.45f * float(side), glm::vec3(1, 0, 0)));
    b.SetTinted(true);
    b.AddBox({-0.035f, 0.0f, -0.03f}, {0.035f, 0.12f, 0.03f}, kShirt);
    b.SetTinted(false);
    b.AddBox({-0.03f, 0.12f, -0.025f}, {0.03f, 0.27f, 0.025f}, kSkin);
    b.AddBox({-0.035f, 0.27f, -0.035f}, {0.035f, 0.32f, 0.035f}, kSkin);
    b.PopTransform();
  }
  b.PopTransform();
  return b.Build();
}

}  // namespace

std::span<const IslandMeshes::Entry> TribuneArt::Catalog() {
  static const std::array<IslandMeshes::Entry, 5> entries = {{
      {"tribune", &Tribune, true},
      {"supporter_body_a", &SupporterBodyA, true},
      {"supporter_body_b", &SupporterBodyB, true},
      {"supporter_body_c", &SupporterBodyC, true},
      {"supporter_head", &SupporterHead, true},
  }};
  return entries;
}

void TribuneArt::AddLooks(engine::SceneMeshTable& looks) {
  using F = engine::SceneMeshTable::Fit;
  const glm::vec4 white(1.0f);
  // Figures bounce on their toes while their "cheer" state plays.
  constexpr float kCheerBob = 0.05f;
  looks.Add({"tribune", "tribune", {}, white, F::Natural, 1.0f, {0, 0, 0}, false});
  for (const char* body : {"supporter_body_a", "supporter_body_b", "supporter_body_c"}) {
    looks.Add(
        {body, body, {{"cheer", body, kCheerBob}}, white, F::Natural, 1.0f, {0, 0, 0}, false});
  }
  looks.Add({"supporter_head",
             "supporter_head",
             {{"cheer", "supporter_head", kCheerBob}},
             white,
             F::Natural,
             1.0f,
             {0, 0, 0},
             false});
}

MeshData TribuneArt::Tribune() {
  MeshBuilder b;
  // Each row's step: its top where that row's figures stand, reaching down to the ground, as
  // deep as a row and as long as both blocks; a lower aisle step between the blocks.
  for (int r = 0; r < kRows; ++r) {
    const float top = kFigureBase + kRowRise * float(r);
    const float front = 0.12f - kRowDepth * float(r);
    const float back = front - kRowDepth;
    for (const auto& block : kBlockZ) {
      b.AddBox({back, 0.0f, block[0]}, {front, top - 0.03f, block[1]}, kRiser, kRiser);
      b.AddBox({back, top - 0.03f, block[0]}, {front, top, block[1]}, kStepEdge, kStep);
    }
    b.AddBox({back, 0.0f, kBlockZ[0][1]}, {front, top - 0.1f, kBlockZ[1][0]}, kFrame, kStepEdge);
  }
  // Side walls and a rail along the top row.
  const float backEdge = 0.12f - kRowDepth * float(kRows);
  const float height = kFigureBase + kRowRise * float(kRows - 1);
  for (float z : {kBlockZ[0][0] - 0.06f, kBlockZ[1][1]}) {
    b.AddBox({backEdge, 0.0f, z}, {0.12f, 0.12f, z + 0.06f}, kFrame);
    b.AddBox({backEdge, 0.0f, z}, {backEdge + 0.2f, height + 0.1f, z + 0.06f}, kFrame);
  }
  b.AddBox({backEdge - 0.05f, height, kBlockZ[0][0] - 0.06f},
           {backEdge, height + 0.35f, kBlockZ[1][1] + 0.06f}, kFrame);
  return b.Build();
}

MeshData TribuneArt::SupporterBodyA() { return Supporter(1.0f, false); }
MeshData TribuneArt::SupporterBodyB() { return Supporter(1.2f, true); }
MeshData TribuneArt::SupporterBodyC() { return Supporter(0.85f, false); }

MeshData TribuneArt::SupporterHead() {
  MeshBuilder b;
  b.PushTransform(kFaceForward);
  b.SetTinted(false);
  b.AddSphere({0.0f, 0.09f, 0.0f}, {0.085f, 0.095f, 0.085f}, 8, 6, kSkin);
  b.AddSphere({-0.015f, 0.125f, 0.0f}, {0.088f, 0.07f, 0.09f}, 8, 5, kHair);
  for (int side = -1; side <= 1; side += 2) {
    b.AddBox({0.07f, 0.09f, 0.03f * float(side) - 0.012f},
             {0.088f, 0.115f, 0.03f * float(side) + 0.012f}, kEye);
  }
  b.AddBox({0.072f, 0.045f, -0.025f}, {0.086f, 0.058f, 0.025f}, kSkinDark);
  b.PopTransform();
  return b.Build();
}

}  // namespace island
