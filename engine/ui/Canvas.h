#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// The root of a UI tree: a screen-covering rect in which its descendants' rects are laid out,
/// in canvas units that are scaled to the screen.
///
/// Scaling rule: the canvas is designed at `referenceResolution` (1080 x 1920 portrait). With
/// the screen at W x H pixels, one canvas unit spans
///     scale = (W / refW)^(1 - m) * (H / refH)^m   pixels,   m = matchWidthOrHeight,
/// i.e. a blend in log space: m = 0 matches the width (the canvas is always refW units wide and
/// as tall as the screen's aspect makes it), m = 1 matches the height. The default matches the
/// width, because phones differ mostly in height: full-width rows keep fitting and the extra
/// height goes to rects anchored to the top or bottom. The canvas rect itself always covers
/// the whole screen; its own RectTransform fields are ignored.
///
/// Canvases are drawn in `sortOrder` (higher on top); equal orders draw in hierarchy order.
/// A canvas below another canvas is laid out and drawn as an ordinary rect of its parent.
class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  glm::vec2 referenceResolution{1080.0f,
                                1920.0f};  ///< Design size, canvas units (= pixels at scale 1).
  float matchWidthOrHeight = 0.0f;         ///< 0 matches the width, 1 the height (see above).
  int sortOrder = 0;                       ///< Drawing and hit order among canvases; higher on top.

  /// Screen pixels per canvas unit for the scene's current screen size.
  float scaleFactor() const;
  /// The canvas's size in canvas units (the screen divided by the scale).
  glm::vec2 size() const;
  /// The canvas rect: the whole screen, at the canvas scale.
  RectPlacement RootPlacement() const;
  /// Whether no ancestor carries a canvas (only root canvases sort and cover the screen).
  bool isRootCanvas() const;

  /// The scaling rule above, for a screen and a reference size in pixels (1 for empty sizes).
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
