#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace island {

/// The tutorial overlay: while shown it takes the touches itself and goes away on the first
/// release.
class TutorialUIController final : public engine::Behaviour,
                                   public engine::IPointerDownHandler,
                                   public engine::IPointerUpHandler,
                                   public engine::IDragHandler {
 public:
  static constexpr const char* kTypeName = "TutorialUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  /// Shows or hides the overlay's direct children.
  void EnableView(bool enabled = true);
};

}  // namespace island
