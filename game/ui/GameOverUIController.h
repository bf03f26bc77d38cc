/*
 * Holds references to three labels, filled in through the field visitor, next to two constant
 * colours. It has no start or update step, so other code must set the texts and apply the colours.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
}

namespace island {

/// The game-over screen's labels and its two fixed colours.
class GameOverUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "GameOverUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  engine::Ref<engine::Label> titleText, rankText, descriptionText;
  const engine::Color victoryColor = engine::Color::FromBytes(236, 226, 54);
  const engine::Color defeatColor = engine::Color::FromBytes(229, 27, 44);
};

}  // namespace island
