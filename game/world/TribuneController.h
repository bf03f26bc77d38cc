#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace island {

/// A stepped stand of seats that fills itself, once, with a random crowd of supporters: each a
/// random figure template in a random body material, on random seats, no two side by side.
class TribuneController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "TribuneController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  std::vector<engine::TemplateRef> supporters;  ///< Figures to choose from; each has "Corps".
  std::vector<std::string> materials;           ///< Body materials (names in the material library).

  static constexpr int ROWS = 10;     ///< Rows of seats, front to back.
  static constexpr int COLUMNS = 12;  ///< Seats per row: two blocks of six with an aisle.

  /// Fills the tribune; called once when it is created.
  void GenerateSupporters();
  /// A seat drawn uniformly (x = column 0..11, y = row 0..9).
  glm::vec2 GetRandomPosition();
  /// Whether every taken seat lies farther than one seat from `seat` (diagonals are fine).
  static bool IsValidPosition(glm::vec2 seat, const std::vector<glm::vec2>& taken);
  /// Where a figure on `seat` stands, in the tribune's coordinates, given its template's local
  /// position (each row 0.199 higher and 0.1986 further along -x; an aisle after column 5).
  static glm::vec3 SeatPosition(glm::vec2 seat, glm::vec3 templatePosition);

 protected:
  void OnCreate() override;
};

}  // namespace island
