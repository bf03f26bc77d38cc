#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Label;
}

namespace island {

/// One row of an upgrade panel: the upgrade's level out of ten, the price of the next level,
/// and a buy button that is yellow and enabled when the gold covers the price.
class UpgradeUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "UpgradeUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override {
    v.Field("upgradeType", upgradeType,
            engine::EnumRange(UpgradeType::PlayerCapacity, UpgradeType::HelperHire,
                              "0 player capacity, 1 worker speed, 2 helper speed, 3 helper "
                              "capacity, 4 helper hire"));
  }
  const engine::InvokeTable& Invocables() const override;

  /// The highest level; a row there sells nothing more.
  static constexpr int kMaxLevel = 10;

  UpgradeType upgradeType = UpgradeType::PlayerCapacity;  ///< Scene configuration.

  /// Refreshes the texts and the buy button.
  void UpdateUI();
  /// Price of the next level at this row's level (0 at the maximum).
  int GetNextUpgradePrice() const;
  /// The buy button's handler: pays, raises the level, refreshes the sibling rows. Refuses a
  /// purchase the player cannot pay for, or one past the maximum.
  void DidTapBuyButton();

  int level() const { return upgradeLevel; }
  /// Price of the next level from `level` (0 at or past the maximum).
  static int PriceAt(int level);

  void OnCreate() override;

 private:
  void UpdateUpgradeLevel();
  void UpdateTexts();
  void Enable(engine::Transform* transform, bool enable);

  engine::Ref<engine::Transform> buyButton;
  engine::Ref<engine::Label> textInfos;
  engine::Ref<engine::Label> priceText;
  int upgradeLevel = 1;
};

}  // namespace island
