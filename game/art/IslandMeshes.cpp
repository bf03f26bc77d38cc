#include "game/art/IslandMeshes.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "game/art/ArtColour.h"
#include "game/art/CrownMesh.h"

namespace island {
using engine::MeshBuilder;
using engine::MeshData;

namespace {

constexpr float kPi = 3.14159265359f;
constexpr float kTau = 2.0f * kPi;

// One palette for the whole island keeps it coherent: warm sand, saturated greens, bright
// primaries for things the player can use.
namespace palette {
constexpr glm::vec3 kSand = Rgb(0xF7DDA0);
constexpr glm::vec3 kSandEdge = Rgb(0xEBC98A);
constexpr glm::vec3 kWetSand = Rgb(0xD8B478);
constexpr glm::vec3 kShallow = Rgb(0x5FE0D2);
constexpr glm::vec3 kShallowDeep = Rgb(0x3CC2D6);
constexpr glm::vec3 kFoam = Rgb(0xF4FCFF);
constexpr glm::vec3 kSea = Rgb(0x2A9FE0);
constexpr glm::vec3 kTrunk = Rgb(0xA8774A);
constexpr glm::vec3 kTrunkDark = Rgb(0x87592F);
constexpr glm::vec3 kLeaf = Rgb(0x4CB83A);
constexpr glm::vec3 kLeafLight = Rgb(0x74D14A);
constexpr glm::vec3 kCoconut = Rgb(0x7B4A26);
constexpr glm::vec3 kFlesh = Rgb(0xFBF6EA);
constexpr glm::vec3 kFleshInner = Rgb(0xEFE4C8);
constexpr glm::vec3 kGold = Rgb(0xFFC629);
constexpr glm::vec3 kConcrete = Rgb(0xB8BEC6);
constexpr glm::vec3 kWall = Rgb(0xF6EBD6);
constexpr glm::vec3 kRoofRed = Rgb(0xE8503E);
constexpr glm::vec3 kGlass = Rgb(0x9FDcF5);
constexpr glm::vec3 kMachine = Rgb(0x3F7FD1);
constexpr glm::vec3 kYellow = Rgb(0xFFD23A);
constexpr glm::vec3 kDark = Rgb(0x3A3F4A);
constexpr glm::vec3 kGrey = Rgb(0x9AA2AD);
constexpr glm::vec3 kWicker = Rgb(0xC08A4A);
constexpr glm::vec3 kWickerDark = Rgb(0x9A6A34);
constexpr glm::vec3 kHouseWall = Rgb(0xFFE2B8);
constexpr glm::vec3 kHouseRoof = Rgb(0x4F8FE8);
constexpr glm::vec3 kWood = Rgb(0x9C5E34);
constexpr glm::vec3 kBrick = Rgb(0xC0584A);
constexpr glm::vec3 kWhite = Rgb(0xFFFFFF);
constexpr glm::vec3 kBamboo = Rgb(0xD9B76A);
constexpr glm::vec3 kThatch = Rgb(0xE8BE62);
constexpr glm::vec3 kThatchDark = Rgb(0xC99A46);
constexpr glm::vec3 kMat = Rgb(0xBC9550);
constexpr glm::vec3 kSkin = Rgb(0xF5C29A);
constexpr glm::vec3 kHair = Rgb(0x5A3720);
constexpr glm::vec3 kShirt = Rgb(0xF4F4F4);
constexpr glm::vec3 kTrousers = Rgb(0x3E5C9A);
constexpr glm::vec3 kShoe = Rgb(0x3A3030);
constexpr glm::vec3 kOveralls = Rgb(0xF08A24);
constexpr glm::vec3 kMarker = Rgb(0xFFC21F);
// Dark letters on a bright plate read under any light; light letters on red went grey in the
// shade of the plate's own front.
constexpr glm::vec3 kMaxPlate = Rgb(0xFFD23F);
constexpr glm::vec3 kMaxLetters = Rgb(0xB3261E);
}  // namespace palette

glm::mat4 Translate(glm::vec3 t) { return glm::translate(glm::mat4(1.0f), t); }
glm::mat4 RotateX(float radians) { return glm::rotate(glm::mat4(1.0f), radians, {1, 0, 0}); }
glm::mat4 RotateZ(float radians) { return glm::rotate(glm::mat4(1.0f), radians, {0, 0, 1}); }
glm::mat4 Scale(glm::vec3 s) { return glm::scale(glm::mat4(1.0f), s); }

// A straight bar in the xy plane from p0 to p1, `width` wide, spanning z0..z1: letter strokes.
void Stroke(MeshBuilder& b, glm::vec2 p0, glm::vec2 p1, float width, float z0, float z1,
            glm::vec3 colour) {
  const glm::vec2 d = p1 - p0;
  const float length = glm::length(d);
  const glm::vec2 c = (p0 + p1) * 0.5f;
  b.PushTransform(Translate({c.x, c.y, 0.0f}) * RotateZ(std::atan2(d.y, d.x)));
  b.AddBox({-length * 0.5f - width * 0.5f, -width * 0.5f, z0},
           {length * 0.5f + width * 0.5f, width * 0.5f, z1}, colour);
  b.PopTransform();
}

// Rounded rectangle outline in the xz plane, counter-clockwise.
std::vector<glm::vec2> RoundedRect(float halfX, float halfZ, float radius, int cornerSteps) {
  std::vector<glm::vec2> out;
  const glm::vec2 centres[4] = {{halfX - radius, halfZ - radius},
                                {-halfX + radius, halfZ - radius},
                                {-halfX + radius, -halfZ + radius},
                                {halfX - radius, -halfZ + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= cornerSteps; ++i) {
      const float a = kPi * 0.5f * (float(corner) + float(i) / float(cornerSteps));
      out.push_back(centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
  }
  return out;
}

// An open basket: wicker outside, darker inside, a rim and a floor.
void AddBasket(MeshBuilder& b, float radius, float height) {
  const int segments = 10;
  const float r0 = radius * 0.75f;
  b.SetFacetJitter(0.10f);
  b.AddFrustum(0.0f, height, r0, radius, segments, palette::kWicker, true, false);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * float(i) / segments, a1 = kTau * float(i + 1) / segments;
    const float am = (a0 + a1) * 0.5f;
    const float ri0 = r0 * 0.88f, ri1 = radius * 0.9f;
    const glm::vec3 p0(std::cos(a0) * ri0, 0.06f, std::sin(a0) * ri0);
    const glm::vec3 p1(std::cos(a1) * ri0, 0.06f, std::sin(a1) * ri0);
    const glm::vec3 q0(std::cos(a0) * ri1, height, std::sin(a0) * ri1);
    const glm::vec3 q1(std::cos(a1) * ri1, height, std::sin(a1) * ri1);
    b.AddQuadFacing(p0, p1, q1, q0, {-std::cos(am), 0.0f, -std::sin(am)}, palette::kWickerDark);
  }
  b.AddRing(height, radius * 0.9f, radius * 1.04f, segments, palette::kWickerDark);
  b.AddFrustum(0.05f, 0.06f, r0 * 0.88f, r0 * 0.88f, segments, palette::kWickerDark * 0.8f, false,
               true);
  b.SetFacetJitter(0.0f);
}

struct Pose {
  float leftArm = 0.0f, rightArm = 0.0f;          // swing at the shoulder, radians, < 0 forward
  float leftArmOut = 0.12f, rightArmOut = 0.12f;  // spread away from the body, radians
  float leftLeg = 0.0f, rightLeg = 0.0f;          // swing at the hip, radians, < 0 forward
  float lean = 0.0f;                              // upper body tilt forward, radians
};

struct Outfit {
  glm::vec3 trousers = palette::kTrousers;
  bool hardHat = false;
  bool overalls = false;
};

// A chunky, friendly figure 1.8 tall facing +z. The shirt is white and tinted, so one mesh
// serves the player and every helper in their own colour; skin, hair and trousers keep theirs.
void AddPerson(MeshBuilder& b, const Pose& pose, const Outfit& outfit) {
  const float hipY = 0.80f;
  // Legs with shoes, swinging at the hip.
  for (int side = -1; side <= 1; side += 2) {
    const float swing = side < 0 ? pose.leftLeg : pose.rightLeg;
    b.PushTransform(Translate({0.13f * float(side), hipY, 0.0f}) * RotateX(swing));
    b.SetTinted(false);
    b.AddBox({-0.10f, -0.70f, -0.11f}, {0.10f, 0.02f, 0.11f}, outfit.trousers);
    b.AddBox({-0.11f, -0.80f, -0.12f}, {0.11f, -0.68f, 0.17f}, palette::kShoe);
    b.PopTransform();
  }
  // Everything above the hips leans together.
  b.PushTransform(Translate({0.0f, hipY - 0.06f, 0.0f}) * RotateX(pose.lean));
  b.SetTinted(false);
  b.PushTransform(Scale({1.0f, 1.0f, 0.72f}));
  b.AddFrustum(0.0f, 0.16f, 0.27f, 0.28f, 8, outfit.trousers, true, false, kPi / 8.0f);
  b.SetTinted(!outfit.overalls);
  b.AddFrustum(0.14f, 0.62f, 0.27f, 0.31f, 8,
               outfit.overalls ? palette::kOveralls : palette::kShirt, false, true, kPi / 8.0f);
  b.PopTransform();
  if (outfit.overalls) {
    // A tinted shirt shows at the chest between the bib straps.
    b.SetTinted(true);
    b.AddBox({-0.16f, 0.40f, 0.0f}, {0.16f, 0.62f, 0.235f}, palette::kShirt);
  }
  // Neck and head.
  b.SetTinted(false);
  b.AddFrustum(0.60f, 0.70f, 0.09f, 0.09f, 6, palette::kSkin, false, false);
  const glm::vec3 head(0.0f, 0.86f, 0.0f);
  b.AddSphere(head, {0.215f, 0.225f, 0.215f}, 10, 7, palette::kSkin);
  if (outfit.hardHat) {
    b.PushTransform(Translate(head + glm::vec3(0.0f, 0.04f, 0.0f)));
    b.AddFrustum(0.0f, 0.03f, 0.30f, 0.30f, 12, palette::kYellow);
    b.AddSphere({0.0f, 0.0f, 0.0f}, {0.235f, 0.23f, 0.235f}, 10, 6, palette::kYellow);
    b.PopTransform();
  } else {
    // Hair: a cap over the top and back, leaving the face free.
    b.AddSphere(head + glm::vec3(0.0f, 0.06f, -0.035f), {0.228f, 0.19f, 0.222f}, 10, 6,
                palette::kHair);
  }
  // Eyes and a little smile keep the figure readable from the top-down camera.
  for (int side = -1; side <= 1; side += 2) {
    b.AddBox({0.07f * float(side) - 0.025f, head.y - 0.01f, 0.19f},
             {0.07f * float(side) + 0.025f, head.y + 0.055f, 0.215f}, palette::kDark);
  }
  b.AddBox({-0.05f, head.y - 0.09f, 0.188f}, {0.05f, head.y - 0.07f, 0.206f}, palette::kBrick);
  // Arms hang from the shoulders: a tinted sleeve, then skin, then a hand.
  for (int side = -1; side <= 1; side += 2) {
    const float swing = side < 0 ? pose.leftArm : pose.rightArm;
    const float out = side < 0 ? pose.leftArmOut : pose.rightArmOut;
    b.PushTransform(Translate({0.33f * float(side), 0.57f, 0.0f}) * RotateZ(-out * float(side)) *
                    RotateX(swing));
    b.SetTinted(!outfit.overalls);
    b.AddBox({-0.075f, -0.22f, -0.08f}, {0.075f, 0.05f, 0.08f},
             outfit.overalls ? palette::kOveralls : palette::kShirt);
    b.SetTinted(false);
    b.AddBox({-0.06f, -0.50f, -0.065f}, {0.06f, -0.21f, 0.065f}, palette::kSkin);
    b.AddBox({-0.07f, -0.60f, -0.07f}, {0.07f, -0.49f, 0.07f}, palette::kSkin);
    b.PopTransform();
  }
  b.PopTransform();
  b.SetTinted(true);
}

MeshData BuildPerson(const Pose& pose, const Outfit& outfit = {}, float height = 1.8f) {
  MeshBuilder b;
  b.PushTransform(Scale(glm::vec3(height / 1.8f)));
  AddPerson(b, pose, outfit);
  b.PopTransform();
  return b.Build();
}

// Island outline: a wobbly circle, so it reads as land rather than a plate.
float IslandRadius(float angle) {
  return 10.0f * (1.0f + 0.05f * std::sin(3.0f * angle + 0.5f) +
                  0.035f * std::sin(5.0f * angle + 1.7f) + 0.02f * std::sin(7.0f * angle + 2.2f));
}

}  // namespace

std::span<const IslandMeshes::Entry> IslandMeshes::Catalog() {
  static const std::array<Entry, 21> entries = {{
      {"island", &Island, false},
      {"sea", &Sea, false},
      {"spot", &Spot, false},
      {"spot_bar", &SpotBar, false},
      {"zone", &Zone, false},
      {"palm", &Palm, true},
      {"coconut", &Coconut, true},
      {"coconut_half", &CoconutHalf, true},
      {"factory", &Factory, true},
      {"basket", &Basket, true},
      {"worker", &Worker, true},
      {"nugget", &Nugget, true},
      {"home", &Home, true},
      {"hut", &Hut, true},
      {"character_idle", &CharacterIdle, true},
      {"character_run", &CharacterRun, true},
      {"character_hold", &CharacterHold, true},
      {"marker_arrow", &MarkerArrow, true},
      {"marker_max", &MarkerMax, true},
      {"confetti", &Confetti, false},
      {"crown", &CrownMesh::Build, true},
  }};
  return entries;
}

MeshData IslandMeshes::Island() {
  MeshBuilder b;
  const int segments = 56;
  auto at = [&](int i, float scale, float y) {
    const float angle = kTau * float(i) / float(segments);
    const float r = IslandRadius(angle) * scale;
    return glm::vec3(std::cos(angle) * r, y, std::sin(angle) * r);
  };
  const glm::vec3 up(0, 1, 0);
  // Walkable top: flat at y = 0, in rings so the facet shading gives the sand some grain.
  // The grain stays faint near the middle, where long thin triangles would show as rays.
  const float rings[] = {0.0f, 0.2f, 0.38f, 0.55f, 0.7f, 0.82f, 0.92f};
  for (size_t r = 0; r + 1 < std::size(rings); ++r) {
    b.SetFacetJitter(r < 2 ? 0.01f : 0.03f);
    const glm::vec3 colour = r + 2 == std::size(rings) ? palette::kSandEdge : palette::kSand;
    for (int i = 0; i < segments; ++i) {
      if (r == 0) {
        b.AddTriangleFacing({0, 0, 0}, at(i, rings[1], 0), at(i + 1, rings[1], 0), up, colour);
      } else {
        b.AddQuadFacing(at(i, rings[r], 0), at(i + 1, rings[r], 0), at(i + 1, rings[r + 1], 0),
                        at(i, rings[r + 1], 0), up, colour);
      }
    }
  }
  // The beach slopes into the water: dry edge, wet sand, then under the sea.
  struct Step {
    float scale, y;
    glm::vec3 colour;
  };
  const Step beach[] = {
      {0.92f, 0.0f, {}}, {1.0f, -0.12f, palette::kSandEdge}, {1.07f, -0.45f, palette::kWetSand}};
  for (size_t s = 0; s + 1 < std::size(beach); ++s) {
    for (int i = 0; i < segments; ++i) {
      b.AddQuadFacing(at(i, beach[s].scale, beach[s].y), at(i + 1, beach[s].scale, beach[s].y),
                      at(i + 1, beach[s + 1].scale, beach[s + 1].y),
                      at(i, beach[s + 1].scale, beach[s + 1].y), up, beach[s + 1].colour);
    }
  }
  // Shallow water around the island, lying just over the sea so it shows as lighter bands,
  // and a line of foam where the water meets the sand.
  b.SetFacetJitter(0.02f);
  struct Band {
    float inner, outer, lift;
    glm::vec3 colour;
  };
  const Band bands[] = {{1.0f, 1.22f, 0.015f, palette::kShallow},
                        {1.22f, 1.42f, 0.012f, palette::kShallowDeep},
                        {1.02f, 1.055f, 0.022f, palette::kFoam}};
  for (const Band& band : bands) {
    const float y = kSeaLevel + band.lift;
    for (int i = 0; i < segments; ++i) {
      b.AddQuadFacing(at(i, band.inner, y), at(i + 1, band.inner, y), at(i + 1, band.outer, y),
                      at(i, band.outer, y), up, band.colour);
    }
  }
  return b.Build();
}

MeshData IslandMeshes::Sea() {
  MeshBuilder b;
  b.SetFacetJitter(0.03f);
  const int cells = 16;
  const float half = 200.0f, step = 2.0f * half / float(cells);
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const glm::vec3 p(-half + step * float(x), 0.0f, -half + step * float(z));
      const glm::vec3 px = p + glm::vec3(step, 0, 0), pz = p + glm::vec3(0, 0, step);
      const glm::vec3 pxz = p + glm::vec3(step, 0, step);
      b.AddTriangleFacing(p, px, pxz, {0, 1, 0}, palette::kSea);
      b.AddTriangleFacing(p, pxz, pz, {0, 1, 0}, palette::kSea);
    }
  }
  return b.Build();
}

MeshData IslandMeshes::Spot() {
  MeshBuilder b;
  const auto outer = RoundedRect(0.8f, 0.8f, 0.26f, 4);
  const auto inner = RoundedRect(0.66f, 0.66f, 0.16f, 4);
  b.AddPrism(outer, 0.0f, 0.05f, Rgb(0xC9D3DE), Rgb(0xDDE5EE));
  b.AddPrism(inner, 0.05f, 0.065f, Rgb(0xE8EEF4), Rgb(0xFFFFFF));
  return b.Build();
}

MeshData IslandMeshes::SpotBar() {
  MeshBuilder b;
  b.AddBox({0.0f, 0.0f, -0.5f}, {1.0f, 0.025f, 0.5f}, palette::kWhite);
  return b.Build();
}

MeshData IslandMeshes::Zone() {
  MeshBuilder b;
  const int dashes = 28;
  for (int i = 0; i < dashes; ++i) {
    const float a0 = kTau * float(i) / dashes, a1 = a0 + kTau / dashes * 0.6f;
    auto at = [](float a, float r) { return glm::vec3(std::cos(a) * r, 0.02f, std::sin(a) * r); };
    b.AddQuadFacing(at(a0, 0.9f), at(a1, 0.9f), at(a1, 1.0f), at(a0, 1.0f), {0, 1, 0},
                    palette::kWhite);
  }
  return b.Build();
}

MeshData IslandMeshes::Palm() {
  MeshBuilder b;
  // Trunk: ringed segments along a gentle curve that leans towards +x.
  const int segments = 7;
  const float height = 3.55f, lean = 0.75f;
  auto centre = [&](float t) { return glm::vec3(lean * t * t, height * t, 0.0f); };
  auto radius = [&](float t) { return 0.19f - 0.07f * t; };
  b.SetFacetJitter(0.05f);
  for (int i = 0; i < segments; ++i) {
    const float t0 = float(i) / segments, t1 = float(i + 1) / segments;
    const glm::vec3 c0 = centre(t0), c1 = centre(t1);
    const glm::vec3 d = c1 - c0;
    const float length = glm::length(d);
    b.PushTransform(Translate(c0) * RotateZ(-std::atan2(d.x, d.y)));
    b.AddFrustum(0.0f, length * 1.04f, radius(t0) * 1.12f, radius(t1) * 0.94f, 7,
                 i % 2 ? palette::kTrunk : palette::kTrunkDark, i == 0, false, 0.3f * float(i));
    b.PopTransform();
  }
  // Crown: a knob, then long drooping leaves folded along their spine, and a few short
  // ones standing up in the middle so the top does not look bald from above.
  const glm::vec3 top = centre(1.0f) + glm::vec3(0.0f, 0.05f, 0.0f);
  b.AddSphere(top, {0.2f, 0.16f, 0.2f}, 7, 4, palette::kTrunkDark);
  struct Leaf {
    float length, rise, droop, width;
    int count;
    float phase;
  };
  const Leaf kinds[] = {{1.95f, 0.40f, 0.80f, 0.38f, 8, 0.2f},
                        {1.15f, 0.85f, 0.55f, 0.28f, 5, 0.6f}};
  int leafIndex = 0;
  for (const Leaf& kind : kinds) {
    for (int k = 0; k < kind.count; ++k, ++leafIndex) {
      const float phi = kind.phase + kTau * float(k) / float(kind.count);
      const float length = kind.length * (1.0f + 0.08f * std::sin(float(leafIndex) * 2.3f));
      const glm::vec3 dir(std::cos(phi), 0.0f, std::sin(phi));
      const glm::vec3 side(-std::sin(phi), 0.0f, std::cos(phi));
      const int steps = 5;
      auto spine = [&](float s) {
        return top + dir * (length * s) +
               glm::vec3(0.0f, length * (kind.rise * s - kind.droop * s * s), 0.0f);
      };
      auto width = [&](float s) { return kind.width * std::sin(kPi * (0.12f + 0.88f * s)); };
      for (int j = 0; j < steps; ++j) {
        const float s0 = float(j) / steps, s1 = float(j + 1) / steps;
        const glm::vec3 p0 = spine(s0), p1 = spine(s1);
        const float w0 = width(s0), w1 = width(s1);
        const glm::vec3 fold0(0.0f, -0.35f * w0, 0.0f), fold1(0.0f, -0.35f * w1, 0.0f);
        const glm::vec3 colour =
            (leafIndex % 2 ? palette::kLeaf : palette::kLeafLight) * (0.92f + 0.05f * float(j));
        b.AddDoubleSidedQuad(p0, p1, p1 + side * w1 + fold1, p0 + side * w0 + fold0, colour);
        b.AddDoubleSidedQuad(p0, p0 - side * w0 + fold0, p1 - side * w1 + fold1, p1, colour * 0.9f);
      }
    }
  }
  return b.Build();
}

MeshData IslandMeshes::Coconut() {
  MeshBuilder b;
  b.SetFacetJitter(0.10f);
  b.AddSphere({0.0f, 0.125f, 0.0f}, {0.12f, 0.125f, 0.115f}, 8, 6, palette::kCoconut);
  // The three dark "eyes" at the top make it read as a coconut and not a ball.
  for (int i = 0; i < 3; ++i) {
    const float a = kTau * float(i) / 3.0f;
    b.AddSphere({std::cos(a) * 0.03f, 0.245f, std::sin(a) * 0.03f}, glm::vec3(0.018f), 4, 2,
                palette::kCoconut * 0.55f);
  }
  return b.Build();
}

MeshData IslandMeshes::CoconutHalf() {
  MeshBuilder b;
  const float r = 0.125f, cut = 0.1f;
  const int segments = 10;
  // The shell: the lower half of a sphere, squashed a little so it sits flat.
  b.SetFacetJitter(0.10f);
  const int rings = 3;
  for (int j = 0; j < rings; ++j) {
    const float lat0 = -kPi / 2.0f + kPi / 2.0f * float(j) / rings;
    const float lat1 = -kPi / 2.0f + kPi / 2.0f * float(j + 1) / rings;
    for (int i = 0; i < segments; ++i) {
      const float lon0 = kTau * float(i) / segments, lon1 = kTau * float(i + 1) / segments;
      auto at = [&](float lat, float lon) {
        return glm::vec3(std::cos(lat) * std::cos(lon) * r, cut + std::sin(lat) * cut,
                         std::cos(lat) * std::sin(lon) * r);
      };
      const glm::vec3 a = at(lat0, lon0), bb = at(lat0, lon1), c = at(lat1, lon1),
                      d = at(lat1, lon0);
      const glm::vec3 outward = (a + bb + c + d) * 0.25f - glm::vec3(0.0f, cut, 0.0f);
      if (j == 0) {
        b.AddTriangleFacing(a, c, d, outward, palette::kCoconut);
      } else {
        b.AddQuadFacing(a, bb, c, d, outward, palette::kCoconut);
      }
    }
  }
  // The cut face: a white rim of flesh and a slightly sunken cream centre.
  b.SetFacetJitter(0.0f);
  b.AddRing(cut, r * 0.68f, r, segments, palette::kFlesh);
  b.PushTransform(Translate({0.0f, cut - 0.02f, 0.0f}));
  b.AddFrustum(0.0f, 0.02f, r * 0.68f, r * 0.68f, segments, palette::kFleshInner, false, false);
  b.AddRing(0.0f, 0.0f, r * 0.68f, segments, palette::kFleshInner);
  b.PopTransform();
  // The inner wall faces the middle; AddFrustum's sides face out, so this band is turned
  // inside out by building it as its own quads.
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * float(i) / segments, a1 = kTau * float(i + 1) / segments;
    const float ri = r * 0.68f, am = (a0 + a1) * 0.5f;
    b.AddQuadFacing({std::cos(a0) * ri, cut - 0.02f, std::sin(a0) * ri},
                    {std::cos(a1) * ri, cut - 0.02f, std::sin(a1) * ri},
                    {std::cos(a1) * ri, cut, std::sin(a1) * ri},
                    {std::cos(a0) * ri, cut, std::sin(a0) * ri},
                    {-std::cos(am), 0.0f, -std::sin(am)}, palette::kFlesh * 0.92f);
  }
  return b.Build();
}

MeshData IslandMeshes::Factory() {
  MeshBuilder b;
  // Slab and hall.
  b.AddBox({-1.75f, 0.0f, -1.45f}, {1.75f, 0.12f, 1.45f}, palette::kConcrete);
  b.AddBox({-1.5f, 0.12f, -1.2f}, {1.5f, 1.9f, 1.0f}, palette::kWall);
  // Sawtooth roof: three teeth with glass on their steep side, the classic factory outline.
  for (int i = 0; i < 3; ++i) {
    const float x0 = -1.5f + float(i), x1 = x0 + 1.0f, y0 = 1.9f, y1 = 2.55f;
    const float z0 = -1.25f, z1 = 1.05f;
    b.AddQuadFacing({x0, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y0, z1}, {-0.65f, 1.0f, 0.0f},
                    palette::kRoofRed);
    b.AddQuadFacing({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0},
                    palette::kGlass);
    b.AddTriangleFacing({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {0, 0, 1},
                        palette::kRoofRed * 0.85f);
    b.AddTriangleFacing({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {0, 0, -1},
                        palette::kRoofRed * 0.85f);
  }
  // Chimney with a red band.
  b.PushTransform(Translate({-1.05f, 0.0f, -0.65f}));
  b.AddFrustum(1.9f, 3.45f, 0.22f, 0.18f, 8, palette::kGrey, false, true);
  b.AddFrustum(3.05f, 3.25f, 0.205f, 0.2f, 8, palette::kRoofRed, false, true);
  b.PopTransform();
  // Side windows and a roller door on the front wall.
  for (int side = -1; side <= 1; side += 2) {
    for (int w = 0; w < 2; ++w) {
      const float z = -0.7f + 1.0f * float(w);
      const float x = 1.5f * float(side);
      b.AddBox({x - 0.03f, 1.0f, z - 0.25f}, {x + 0.03f, 1.5f, z + 0.25f}, palette::kGlass);
    }
  }
  b.AddBox({0.55f, 0.12f, 1.0f}, {1.35f, 1.35f, 1.04f}, palette::kGrey);
  for (int s = 0; s < 4; ++s) {
    const float y = 0.35f + 0.27f * float(s);
    b.AddBox({0.57f, y, 1.04f}, {1.33f, y + 0.04f, 1.055f}, palette::kGrey * 0.8f);
  }
  // The machine in front: a blue body with a hazard stripe, a hopper on top for coconuts
  // and a chute that drops the gold towards the basket.
  b.AddBox({-1.1f, 0.12f, 1.0f}, {0.2f, 1.15f, 1.95f}, palette::kMachine);
  b.AddBox({-1.12f, 0.22f, 0.98f}, {0.22f, 0.36f, 1.97f}, palette::kYellow);
  b.AddBox({-0.85f, 0.55f, 1.95f}, {-0.05f, 0.95f, 1.99f}, palette::kDark);
  b.AddBox({-0.75f, 0.65f, 1.99f}, {-0.55f, 0.85f, 2.01f}, Rgb(0x6CF07A));
  b.PushTransform(Translate({-0.45f, 1.15f, 1.47f}));
  b.AddFrustum(0.0f, 0.55f, 0.3f, 0.58f, 4, palette::kYellow, false, false, kPi / 4.0f);
  b.AddRing(0.55f, 0.0f, 0.42f, 4, palette::kDark);
  b.PopTransform();
  b.PushTransform(Translate({0.2f, 0.55f, 1.55f}) * RotateZ(-0.5f));
  b.AddBox({0.0f, -0.09f, -0.18f}, {0.6f, 0.05f, 0.18f}, palette::kGrey);
  b.PopTransform();
  b.PushTransform(Translate({1.05f, 0.12f, 1.6f}));
  AddBasket(b, 0.38f, 0.42f);
  b.PopTransform();
  return b.Build();
}

MeshData IslandMeshes::Basket() {
  MeshBuilder b;
  AddBasket(b, 0.4f, 0.45f);
  return b.Build();
}

MeshData IslandMeshes::Worker() {
  Pose pose;
  pose.leftArm = pose.rightArm = -0.9f;
  pose.leftArmOut = pose.rightArmOut = 0.05f;
  Outfit outfit;
  outfit.hardHat = true;
  outfit.overalls = true;
  outfit.trousers = palette::kOveralls * 0.85f;
  return BuildPerson(pose, outfit, 1.7f);
}

MeshData IslandMeshes::Nugget() {
  // A jittered icosahedron, squashed: every face catches the light differently, which is
  // what makes gold look like gold without a shiny material.
  const float g = 1.61803399f;
  glm::vec3 v[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                     {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  float lowest = 0.0f;
  for (int i = 0; i < 12; ++i) {
    const float jitter = 1.0f + 0.16f * std::sin(float(i) * 7.31f + 1.3f);
    v[i] = glm::normalize(v[i]) * jitter * glm::vec3(0.16f, 0.10f, 0.13f);
    lowest = std::min(lowest, v[i].y);
  }
  MeshBuilder b;
  b.SetFacetJitter(0.14f);
  b.PushTransform(Translate({0.0f, -lowest, 0.0f}));
  for (const auto& f : faces) {
    const glm::vec3 centre = (v[f[0]] + v[f[1]] + v[f[2]]) / 3.0f;
    b.AddTriangleFacing(v[f[0]], v[f[1]], v[f[2]], centre, palette::kGold);
  }
  b.PopTransform();
  return b.Build();
}

MeshData IslandMeshes::Home() {
  MeshBuilder b;
  b.AddBox({-1.45f, 0.0f, -1.25f}, {1.45f, 0.15f, 1.25f}, palette::kConcrete);
  b.AddBox({-1.3f, 0.15f, -1.1f}, {1.3f, 1.75f, 1.1f}, palette::kHouseWall);
  // Gable ends close the space under the roof.
  const float eaveY = 1.65f, ridgeY = 2.75f, wallTop = 1.75f;
  for (int side = -1; side <= 1; side += 2) {
    const float x = 1.3f * float(side);
    b.AddTriangleFacing({x, wallTop, -1.0f}, {x, wallTop, 1.0f}, {x, ridgeY - 0.1f, 0.0f},
                        {float(side), 0, 0}, palette::kHouseWall);
  }
  // Two roof slopes with a visible underside, meeting at a ridge along x.
  for (int side = -1; side <= 1; side += 2) {
    const float z = 1.4f * float(side);
    const glm::vec3 a{-1.5f, eaveY, z}, bb{1.5f, eaveY, z}, c{1.5f, ridgeY, 0.0f},
        d{-1.5f, ridgeY, 0.0f};
    b.AddQuadFacing(a, bb, c, d, {0.0f, 1.0f, float(side)}, palette::kHouseRoof);
    b.AddQuadFacing(a, bb, c, d, {0.0f, -1.0f, -float(side)}, palette::kHouseRoof * 0.78f);
  }
  b.AddBox({-1.5f, ridgeY - 0.06f, -0.08f}, {1.5f, ridgeY + 0.06f, 0.08f},
           palette::kHouseRoof * 0.8f);
  // Door with a step and a knob, windows with white frames, a brick chimney.
  b.AddBox({-0.3f, 0.15f, 1.1f}, {0.3f, 1.2f, 1.15f}, palette::kWood);
  b.AddBox({0.15f, 0.65f, 1.15f}, {0.21f, 0.71f, 1.19f}, palette::kYellow);
  b.AddBox({-0.4f, 0.0f, 1.1f}, {0.4f, 0.1f, 1.4f}, palette::kConcrete * 0.9f);
  for (int side = -1; side <= 1; side += 2) {
    const float x = 0.82f * float(side);
    b.AddBox({x - 0.3f, 0.7f, 1.1f}, {x + 0.3f, 1.35f, 1.14f}, palette::kWhite);
    b.AddBox({x - 0.23f, 0.77f, 1.14f}, {x + 0.23f, 1.28f, 1.16f}, palette::kGlass);
    b.AddBox({x - 0.02f, 0.77f, 1.16f}, {x + 0.02f, 1.28f, 1.17f}, palette::kWhite);
  }
  for (int side = -1; side <= 1; side += 2) {
    const float z = 0.45f * float(side);
    b.AddBox({1.3f, 0.7f, z - 0.25f}, {1.34f, 1.3f, z + 0.25f}, palette::kGlass);
  }
  b.AddBox({0.55f, 2.1f, -0.75f}, {0.9f, 3.05f, -0.4f}, palette::kBrick);
  b.AddBox({0.5f, 3.0f, -0.8f}, {0.95f, 3.12f, -0.35f}, palette::kBrick * 0.8f);
  return b.Build();
}

MeshData IslandMeshes::Hut() {
  MeshBuilder b;
  // Raised floor of bamboo, posts at the corners.
  b.SetFacetJitter(0.06f);
  b.AddBox({-1.3f, 0.0f, -1.1f}, {1.3f, 0.32f, 1.1f}, palette::kBamboo * 0.9f, palette::kBamboo);
  for (int sx = -1; sx <= 1; sx += 2) {
    for (int sz = -1; sz <= 1; sz += 2) {
      b.PushTransform(Translate({1.18f * float(sx), 0.0f, 0.98f * float(sz)}));
      b.AddFrustum(0.0f, 1.95f, 0.085f, 0.075f, 6, palette::kBamboo * 0.85f, false, true);
      for (int knot = 1; knot <= 3; ++knot) {
        const float y = 0.5f * float(knot);
        b.AddFrustum(y, y + 0.05f, 0.095f, 0.095f, 6, palette::kWickerDark, false, false);
      }
      b.PopTransform();
    }
  }
  // Woven mats on the back and the sides; the front stays open with a doorway.
  b.AddBox({-1.15f, 0.32f, -1.0f}, {1.15f, 1.65f, -0.94f}, palette::kMat);
  for (int side = -1; side <= 1; side += 2) {
    const float x = 1.12f * float(side);
    b.AddBox({x - 0.03f, 0.32f, -0.95f}, {x + 0.03f, 1.65f, 0.95f}, palette::kMat * 0.95f);
  }
  b.AddBox({-1.15f, 0.32f, 0.94f}, {-0.45f, 1.65f, 1.0f}, palette::kMat);
  b.AddBox({0.45f, 0.32f, 0.94f}, {1.15f, 1.65f, 1.0f}, palette::kMat);
  b.AddBox({-0.45f, 1.35f, 0.94f}, {0.45f, 1.65f, 1.0f}, palette::kMat);
  // Thatch: two tiers of a four-sided roof with a wide overhang, and a knot on top.
  b.SetFacetJitter(0.08f);
  b.AddFrustum(1.55f, 2.05f, 2.25f, 1.55f, 4, palette::kThatchDark, true, false, kPi / 4.0f);
  b.AddFrustum(1.9f, 3.05f, 1.75f, 0.0f, 4, palette::kThatch, true, false, kPi / 4.0f);
  b.AddFrustum(2.95f, 3.25f, 0.12f, 0.04f, 5, palette::kThatchDark, false, true);
  b.SetFacetJitter(0.0f);
  return b.Build();
}

MeshData IslandMeshes::CharacterIdle() {
  Pose pose;
  pose.leftArm = -0.05f;
  pose.rightArm = 0.05f;
  return BuildPerson(pose);
}

MeshData IslandMeshes::CharacterRun() {
  Pose pose;
  pose.leftLeg = -0.6f;
  pose.rightLeg = 0.5f;
  pose.leftArm = 0.65f;
  pose.rightArm = -0.7f;
  pose.lean = 0.14f;
  return BuildPerson(pose);
}

MeshData IslandMeshes::CharacterHold() {
  Pose pose;
  pose.leftArm = pose.rightArm = -1.35f;
  pose.leftArmOut = pose.rightArmOut = 0.0f;
  return BuildPerson(pose);
}

MeshData IslandMeshes::MarkerArrow() {
  MeshBuilder b;
  const float d = 0.1f;  // half thickness
  const glm::vec3 c = palette::kMarker, side = palette::kMarker * 0.8f;
  b.AddBox({-0.14f, 0.42f, -d}, {0.14f, 1.0f, d}, side, c);
  const glm::vec3 tip{0.0f, 0.0f, 0.0f}, l{-0.36f, 0.45f, 0.0f}, r{0.36f, 0.45f, 0.0f};
  const glm::vec3 back(0, 0, -d), front(0, 0, d);
  b.AddTriangleFacing(tip + front, l + front, r + front, {0, 0, 1}, c);
  b.AddTriangleFacing(tip + back, l + back, r + back, {0, 0, -1}, c);
  b.AddQuadFacing(tip + back, tip + front, l + front, l + back, {-1, -0.8f, 0}, side);
  b.AddQuadFacing(tip + back, tip + front, r + front, r + back, {1, -0.8f, 0}, side);
  b.AddQuadFacing(l + back, l + front, r + front, r + back, {0, 1, 0}, c * 1.05f);
  return b.Build();
}

MeshData IslandMeshes::Confetti() {
  MeshBuilder b;
  b.AddBox({-0.17f, -0.012f, -0.1f}, {0.17f, 0.012f, 0.1f}, palette::kWhite);
  return b.Build();
}

MeshData IslandMeshes::MarkerMax() {
  MeshBuilder b;
  // A yellow plate in a red frame with red block letters standing out of its front.
  b.AddBox({-0.68f, 0.0f, -0.05f}, {0.68f, 0.56f, 0.05f}, palette::kMaxPlate);
  b.AddBox({-0.72f, -0.04f, -0.06f}, {0.72f, 0.02f, 0.06f}, palette::kMaxLetters);
  b.AddBox({-0.72f, 0.54f, -0.06f}, {0.72f, 0.60f, 0.06f}, palette::kMaxLetters);
  const float z0 = 0.05f, z1 = 0.1f, w = 0.09f, y0 = 0.12f, y1 = 0.44f;
  const glm::vec3 ink = palette::kMaxLetters;
  // Someone facing the front (+z) has -x on their right in this left-handed world, so the
  // word runs from +x to -x.
  auto stroke = [&](glm::vec2 p0, glm::vec2 p1, float width) {
    Stroke(b, {-p0.x, p0.y}, {-p1.x, p1.y}, width, z0, z1, ink);
  };
  // M
  stroke({-0.52f, y0}, {-0.52f, y1}, w);
  stroke({-0.24f, y0}, {-0.24f, y1}, w);
  stroke({-0.52f, y1}, {-0.38f, y0 + 0.12f}, w);
  stroke({-0.38f, y0 + 0.12f}, {-0.24f, y1}, w);
  // A
  stroke({-0.13f, y0}, {0.0f, y1}, w);
  stroke({0.0f, y1}, {0.13f, y0}, w);
  stroke({-0.07f, y0 + 0.1f}, {0.07f, y0 + 0.1f}, w * 0.8f);
  // X
  stroke({0.25f, y0}, {0.51f, y1}, w);
  stroke({0.25f, y1}, {0.51f, y0}, w);
  return b.Build();
}

}  // namespace island
