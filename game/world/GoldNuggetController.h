#pragma once

#include "engine/core/Behaviour.h"
#include "game/progress/Utility.h"

namespace island {

/// A gold nugget on a factory's pile: the player walks into it to collect one gold.
class GoldNuggetController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "GoldNuggetController";
  std::string_view TypeName() const override { return kTypeName; }

  /// Until collected.
  bool isActive = true;
  /// Called once when collected (the factory frees the pile slot).
  Utility::CompletionFunction OnNuggetCollected;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace island
