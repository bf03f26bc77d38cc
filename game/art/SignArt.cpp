#include "game/art/SignArt.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/SceneMeshTable.h"

namespace island {
using engine::MeshBuilder;
using engine::MeshData;

namespace {

constexpr float kPi = 3.14159265359f;
constexpr glm::vec3 kPlate{1.0f, 1.0f, 1.0f};  // tinted by the look
constexpr glm::vec3 kPlateSide{0.78f, 0.78f, 0.78f};
constexpr glm::vec3 kIcon{1.0f, 1.0f, 1.0f};
constexpr float kHalfWidth = 1.6f, kHalfDepth = 0.5f;
// The icon sits on the plate's +x half: the camera looks along -z with +x to the screen's
// left, so the icon reads first and the word follows it.
constexpr float kIconX = 1.12f;

// A rounded plate lying on the ground, 0.04 thick.
void AddPlate(MeshBuilder& b) {
  std::vector<glm::vec2> outline;
  const float r = 0.22f;
  const glm::vec2 centres[4] = {{kHalfWidth - r, kHalfDepth - r},
                                {-kHalfWidth + r, kHalfDepth - r},
                                {-kHalfWidth + r, -kHalfDepth + r},
                                {kHalfWidth - r, -kHalfDepth + r}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= 4; ++i) {
      const float a = kPi * 0.5f * (float(corner) + float(i) / 4.0f);
      outline.push_back(centres[corner] + r * glm::vec2(std::cos(a), std::sin(a)));
    }
  }
  b.SetTinted(true);
  b.AddPrism(outline, 0.0f, 0.04f, kPlateSide, kPlate);
  b.SetTinted(false);
}

}  // namespace

std::span<const IslandMeshes::Entry> SignArt::Catalog() {
  static const std::array<IslandMeshes::Entry, 3> entries = {{
      {"sign_upgrade", &UpgradeSign, false},
      {"sign_hire", &HireSign, false},
      {"guide_arrow", &GuideArrow, false},
  }};
  return entries;
}

void SignArt::AddLooks(engine::SceneMeshTable& looks) {
  using F = engine::SceneMeshTable::Fit;
  // The zones' own colours (see their rings): green for the manager, violet for hiring.
  looks.Add({"zone_sign_manager",
             "sign_upgrade",
             {},
             {0.35f, 0.78f, 0.35f, 1.0f},
             F::Natural,
             1.0f,
             {0, 0, 0},
             false});
  looks.Add({"zone_sign_hr",
             "sign_hire",
             {},
             {0.68f, 0.45f, 0.95f, 1.0f},
             F::Natural,
             1.0f,
             {0, 0, 0},
             false});
  looks.Add(
      {"guide_arrow", "guide_arrow", {}, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false});
}

MeshData SignArt::UpgradeSign() {
  MeshBuilder b;
  AddPlate(b);
  // An arrow pointing up the screen (-z): a triangle head over a shaft.
  const std::array<glm::vec2, 3> head = {
      {{kIconX, -0.34f}, {kIconX - 0.26f, -0.04f}, {kIconX + 0.26f, -0.04f}}};
  b.AddPrism(head, 0.04f, 0.06f, kIcon, kIcon);
  b.AddBox({kIconX - 0.1f, 0.04f, -0.05f}, {kIconX + 0.1f, 0.06f, 0.32f}, kIcon);
  return b.Build();
}

MeshData SignArt::HireSign() {
  MeshBuilder b;
  AddPlate(b);
  // A person: a round head above rounded shoulders.
  b.PushTransform(glm::translate(glm::mat4(1.0f), glm::vec3(kIconX, 0.0f, -0.17f)));
  b.AddFrustum(0.04f, 0.06f, 0.12f, 0.12f, 12, kIcon, false, true);
  b.PopTransform();
  std::vector<glm::vec2> body;
  for (int i = 0; i <= 8; ++i) {
    const float a = kPi * float(i) / 8.0f;
    body.push_back({kIconX + 0.24f * std::cos(a), 0.32f - 0.26f * std::sin(a)});
  }
  b.AddPrism(body, 0.04f, 0.06f, kIcon, kIcon);
  return b.Build();
}

MeshData SignArt::GuideArrow() {
  MeshBuilder b;
  // A bright yellow head and shaft with a darker rim, so it reads on pale sand.
  const glm::vec3 face{1.0f, 0.82f, 0.16f}, rim{0.86f, 0.52f, 0.06f};
  const std::array<glm::vec2, 3> head = {{{0.0f, 0.75f}, {-0.52f, 0.14f}, {0.52f, 0.14f}}};
  b.AddPrism(head, 0.0f, 0.05f, rim, face);
  b.AddBox({-0.19f, 0.0f, -0.75f}, {0.19f, 0.05f, 0.16f}, rim, face);
  return b.Build();
}

}  // namespace island
