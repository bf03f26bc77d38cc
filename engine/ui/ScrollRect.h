#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// A scroll view: moves its content rect behind a viewport rect, by code (normalized
/// position) or by dragging. Scrolling stops at the content's ends (no elastic overshoot).
/// Put a RectMask on the viewport so that scrolled-away children are neither drawn nor hit.
class ScrollRect final : public Component, public IDragHandler {
 public:
  static constexpr const char* kTypeName = "ScrollRect";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  Ref<RectTransform> content;   ///< The rect that moves.
  Ref<RectTransform> viewport;  ///< The visible window; unset means this object's own rect.
  bool horizontal = true;       ///< Whether dragging scrolls sideways.
  bool vertical = true;         ///< Whether dragging scrolls up and down.

  /// How far the content is scrolled, per axis 0..1: (0, 0) shows its left and bottom ends,
  /// (1, 1) its right and top ends. 0 on an axis where the content fits in the viewport.
  glm::vec2 normalizedPosition() const;
  /// Scrolls to `position` (each axis clamped to 0..1), on both axes whatever the drag flags.
  void SetNormalizedPosition(glm::vec2 position);

  void OnDrag(const PointerEventData& data) override;

 private:
  RectTransform* Viewport() const;
  void ScrollAxis(int axis, float position);
};

}  // namespace engine
