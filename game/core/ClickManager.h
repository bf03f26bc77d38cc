#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace island {

/// The full-screen touch receiver behind every other element: forwards press, drag and
/// release to the GameManager. On the in-game screen (with `closesPanels` off) it also takes
/// the touches that land on a panel's background, so the thumb steers from there as well; it
/// sits above the panels so that the touch goes on steering when the panel closes.
class ClickManager final : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler {
 public:
  static constexpr const char* kTypeName = "ClickManager";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  /// Scene configuration: whether a press here closes the upgrade panels.
  bool closesPanels = true;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
};

}  // namespace island
