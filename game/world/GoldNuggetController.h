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

  /// Collects the nugget once: one gold, a pop and a shrink. With a `collector` (the player
  /// picking it up from a little way off) it first flies to the collector's chest and pops
  /// there; without one it pops where it lies.
  void Collect(engine::Transform* collector = nullptr);

  /// Seconds a collected nugget flies to the player before it pops.
  static constexpr float kFlightSeconds = 0.18f;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace island
