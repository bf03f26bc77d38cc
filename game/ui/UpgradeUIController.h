#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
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
    v.Field("needsHelper", needsHelper);
  }
  const engine::InvokeTable& Invocables() const override;

  /// The highest level; a row there sells nothing more.
  static constexpr int kMaxLevel = 10;

  UpgradeType upgradeType = UpgradeType::PlayerCapacity;  ///< Scene configuration.
  /// Scene configuration: the upgrade improves helpers, so it is not sold before the first one
  /// is hired (the row says so instead of its level).
  bool needsHelper = false;

  /// What the level label says while `needsHelper` holds and nobody is hired.
  static constexpr const char* kNeedsHelperText = "Hire a helper first";
  /// A refused tap shakes the buy button this long (seconds) this far (canvas units).
  static constexpr float kShakeSeconds = 0.35f;
  static constexpr float kShakeDistance = 18.0f;

  /// Refreshes the texts and the buy button.
  void UpdateUI();
  /// Price of the next level at this row's level (0 at the maximum).
  int GetNextUpgradePrice() const;
  /// The buy button's handler: pays, raises the level, refreshes the sibling rows. Refuses a
  /// purchase the player cannot pay for, or one past the maximum.
  void DidTapBuyButton();

  int level() const { return upgradeLevel; }
  /// Whether the row sells its next level now: below the maximum, a helper hired when it
  /// needs one, and the gold there.
  bool CanBuy() const;
  /// Price of the next level from `level` (0 at or past the maximum).
  static int PriceAt(int level);

  void OnCreate() override;
  void OnUpdate() override;

 private:
  /// A tap on the button while it cannot buy: a shake and a soft sound.
  void Refuse();
  bool HelperMissing() const;
  void UpdateUpgradeLevel();
  void UpdateTexts();
  void Enable(engine::Transform* transform, bool enable);

  engine::Ref<engine::Transform> buyButton;
  engine::Ref<engine::Label> textInfos;
  engine::Ref<engine::Label> priceText;
  int upgradeLevel = 1;
  float shakeTime_ = kShakeSeconds;  // seconds into the current shake; done at kShakeSeconds
  glm::vec2 buttonRest_{0.0f};       // the button's anchored position when it is still
};

}  // namespace island
