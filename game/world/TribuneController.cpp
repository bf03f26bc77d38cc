/*
 * Seats a random crowd on the stand as soon as the component is created. The number of figures is
 * drawn first, then each figure gets a template, a free seat and a body material from the scene's
 * random source. Seats are whole column and row pairs until SeatPosition turns them into
 * coordinates. The clones hang under this object's transform, so they are placed in the tribune's
 * own space.
 */
#include "game/world/TribuneController.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace island {
namespace {

// Draws a figure may make for a free seat before it is left out.
constexpr int kMaxDraws = 100;

}  // namespace

void TribuneController::Describe(engine::FieldVisitor& v) {
  v.Field("supporters", supporters);
  v.Field("materials", materials);
}

void TribuneController::OnCreate() { GenerateSupporters(); }

glm::vec2 TribuneController::GetRandomPosition() {
  engine::Random& random = scene().random();
  const int column = random.Range(0, COLUMNS);
  const int row = random.Range(0, ROWS);
  return {float(column), float(row)};
}

bool TribuneController::IsValidPosition(glm::vec2 seat, const std::vector<glm::vec2>& taken) {
  for (const glm::vec2& other : taken) {
    // Neighbours in a row or column are exactly 1 apart and are refused, as is the same seat at
    // distance 0. Diagonal seats are about 1.41 apart and pass.
    if (glm::distance(seat, other) <= 1.0f) return false;
  }
  return true;
}

glm::vec3 TribuneController::SeatPosition(glm::vec2 seat, glm::vec3 templatePosition) {
  const float column = seat.x, row = seat.y;
  // Column 5 lands at z 0.8 and column 6 at 1.46, a step of 0.66 instead of 0.32, which is the
  // aisle. The template's own z is not used.
  const float z = column < 6 ? -0.8f + 0.32f * column : 1.46f + 0.32f * (column - 6);
  return {templatePosition.x + row * -0.1986f, templatePosition.y + row * 0.199f, z};
}

void TribuneController::GenerateSupporters() {
  engine::Random& random = scene().random();
  const int crowd = random.Range(40, 80);
  if (supporters.empty() || materials.empty()) return;

  // Resolved once here rather than per figure; a name the library lacks leaves that draw
  // without a material, as an empty template entry leaves its figure out.
  std::vector<std::shared_ptr<const engine::Material>> looks;
  looks.reserve(materials.size());
  auto& library = scene().Service<engine::MaterialLibrary>();
  for (const std::string& name : materials) looks.push_back(library.Find(name));

  std::vector<glm::vec2> taken;
  taken.reserve(crowd);
  for (int i = 0; i < crowd; ++i) {
    const engine::TemplateRef& figure =
        supporters[random.Range(0, static_cast<int>(supporters.size()))];
    if (!figure) continue;
    glm::vec2 seat = GetRandomPosition();
    int draws = 1;
    while (!IsValidPosition(seat, taken) && draws < kMaxDraws) {
      seat = GetRandomPosition();
      ++draws;
    }
    // The loop also ends when the draws run out, so the last seat is tested once more before it is
    // taken.
    if (!IsValidPosition(seat, taken)) continue;
    taken.push_back(seat);

    engine::GameObject* clone = scene().Clone(*figure.get(), &transform());
    engine::Transform& placed = clone->transform();
    placed.SetLocalPosition(SeatPosition(seat, placed.localPosition()));
    if (engine::Transform* body = placed.Find("Corps")) {
      if (auto* renderer = body->gameObject().GetComponent<engine::MeshRenderer>()) {
        renderer->SetMaterial(looks[random.Range(0, static_cast<int>(looks.size()))]);
      }
    }
  }
}

}  // namespace island
