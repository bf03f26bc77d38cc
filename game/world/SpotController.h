#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/ITouchListener.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace island {

/// A patch of ground with a price. The player stands on it and lifts the finger to pay in;
/// once fully paid it is stored as bought and replaced by what it builds. Gold paid into an
/// unfinished spot is stored too, so a restart shows what is still owed.
class SpotController final : public engine::Behaviour, public ITouchListener {
 public:
  static constexpr const char* kTypeName = "SpotController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  SpotType spotType = SpotType::Coconut;
  int price = 100;        ///< Full price in gold (expected above 0).
  bool isLocked = false;  ///< Cannot be paid into and keeps its look.

  void OnTouchUp() override;
  /// Not locked and something still owed.
  bool CanBuySpot() const;
  /// Refreshes the remaining-price label and the fill.
  void UpdateUI();

  int index() const { return index_; }
  int priceLeft() const { return priceLeft_; }

  void OnCreate() override;
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerLeave(engine::Collider& other) override;

 private:
  int index_ = 0;
  int priceLeft_ = 0;
  engine::Ref<engine::Label> coinLeftText;
  engine::Ref<engine::Image> progressBackgroundImage;
};

}  // namespace island
