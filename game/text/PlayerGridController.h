#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace island {

/// Lays the word round's player places (the active child rects of its object, in child order)
/// out in a grid that suits the screen: as many columns as fit the width, the rows balanced
/// (five places on a phone are 2 + 2 + 1, in a landscape window one row, or 3 + 2 where that is
/// too narrow), each row centred and the whole grid centred in the object's rect. A place may
/// grow up to `maxScale` where the rect has room to spare, so a wide window is not left empty.
///
/// The edges keep `edgeMargin` free: a new answer's bubble pops in past its place's size, and
/// must stay on the screen while it does.
class PlayerGridController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "PlayerGridController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  std::string Validate() const override;

  // --- Scene configuration -----------------------------------------------------------------
  glm::vec2 spacing{40.0f, 15.0f};  ///< Canvas units between columns (x) and rows (y).
  float edgeMargin = 60.0f;         ///< Canvas units kept free inside the left and right edges.
  float maxScale = 1.0f;            ///< Largest scale a place grows to (1: its own size).

  /// Lays the places out now.
  void LayoutNow();

  void OnLateUpdate() override;

 private:
  uint64_t Signature() const;
  uint64_t laidOut_ = 0;  // what the last pass was made for (0: never)
};

}  // namespace island
