#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace island {

/// The tutorial overlay: while shown it takes the touches itself and goes away on the first
/// release, which marks the tutorial as seen in the store. With `onlyUntilSeen` it hides
/// itself when the scene loads for a player who has already seen it, so a returning player's
/// first drag steers.
class TutorialUIController final : public engine::Behaviour,
                                   public engine::IPointerDownHandler,
                                   public engine::IPointerUpHandler,
                                   public engine::IDragHandler {
 public:
  static constexpr const char* kTypeName = "TutorialUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Scene configuration: shown only to a player who has not seen it yet (else whenever the
  /// scene starts with it shown).
  bool onlyUntilSeen = false;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  /// Shows or hides the overlay's direct children.
  void EnableView(bool enabled = true);

 protected:
  void OnCreate() override;
};

}  // namespace island
