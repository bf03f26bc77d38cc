#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Alignment.h"

namespace engine {

/// Lays its active child rects out left to right inside its own rect, in child order. Children
/// keep their sizes (and their scale is not counted); the group sets their anchors to its
/// bottom-left corner and their anchored positions.
///
/// The layout runs when something it depends on changed (its own size, a field, a child's
/// activity, size, pivot or placement, children added or removed), checked whenever the UI is
/// read by the engine (before pointer events are routed, when the draw list is built) and on
/// LayoutNow(). A child moved by code is therefore put back by the next pass.
class HorizontalLayoutGroup final : public Component {
 public:
  static constexpr const char* kTypeName = "HorizontalLayoutGroup";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  int paddingLeft = 0;    ///< Canvas units kept free inside the left edge.
  int paddingRight = 0;   ///< Canvas units kept free inside the right edge.
  int paddingTop = 0;     ///< Canvas units kept free inside the top edge.
  int paddingBottom = 0;  ///< Canvas units kept free inside the bottom edge.
  float spacing = 0.0f;   ///< Canvas units between neighbouring children.
  HorizontalAlignment childAlignment =
      HorizontalAlignment::Left;  ///< Where the row sits when narrower than the group.
  VerticalAlignment childVerticalAlignment =
      VerticalAlignment::Top;  ///< Where each child sits along the height.

  /// Lays the children out now.
  void LayoutNow();
  /// Lays the children out if anything the layout depends on changed since the last pass.
  void LayoutIfChanged();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t Signature() const;
  uint64_t laidOut_ = 0;  // signature after the last pass (0: never laid out)
};

}  // namespace engine
