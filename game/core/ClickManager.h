#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace island {

/// The full-screen touch receiver behind every other element: forwards press, drag and
/// release to the GameManager.
class ClickManager final : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler {
 public:
  static constexpr const char* kTypeName = "ClickManager";
  std::string_view TypeName() const override { return kTypeName; }
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
};

}  // namespace island
