#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// The root of a UI tree: a rect in which its descendants' rects are laid out, in canvas units.
///
/// A screen canvas (renderMode ScreenSpaceOverlay) covers the whole screen; its own
/// RectTransform fields are ignored. It is designed at `referenceResolution` (1080 x 1920
/// portrait), and with the screen at W x H pixels one canvas unit spans `scale` pixels:
///  - MatchWidthOrHeight: scale = (W / refW)^(1 - m) * (H / refH)^m, m = matchWidthOrHeight,
///    a blend in log space: m = 0 matches the width (the canvas is always refW units wide and
///    as tall as the screen's aspect makes it), m = 1 matches the height.
///  - Expand: scale = min(W / refW, H / refH). The whole reference rect always fits on the
///    screen and the canvas grows past it along one axis: a landscape window gets a canvas
///    1920 units tall and wider than 1080, a tall phone one 1080 wide and taller than 1920. Rects
///    anchored to an edge keep to it, and nothing laid out inside the reference leaves the
///    screen, whatever its shape.
///  - Shrink: scale = max(W / refW, H / refH): the canvas never exceeds the reference along
///    either axis and may be cut off along the other.
///
/// A world canvas (renderMode WorldSpace) is a rect placed in the world by its object's
/// transform: its RectTransform's sizeDelta is its size and pivot where its object's position
/// lies, and one canvas unit is as long as its transform's scale (0.01: a 100-unit rect is one
/// world unit wide). It is drawn through the scene's main camera as a flat picture facing the
/// screen, at the depth of its object's position (exact for a canvas parallel to the camera's
/// image plane, which is how bars over characters are kept); behind the camera, or with no
/// camera, it takes no room and draws nothing.
///
/// World canvases draw first, under every screen canvas; within each kind canvases are drawn
/// in `sortOrder` (higher on top), equal orders in hierarchy order. A canvas below another
/// canvas is laid out and drawn as an ordinary rect of its parent.
class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  std::string Validate() const override;

  /// Where the canvas lies (stored as its integer value).
  enum class RenderMode {
    ScreenSpaceOverlay = 0,  ///< covers the screen, on top of the world
    WorldSpace = 1,          ///< placed in the world by its transform
  };
  /// How a screen canvas scales with the screen's shape (stored as its integer value).
  enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  ///< log blend of the width and height scales (matchWidthOrHeight)
    Expand = 1,              ///< the reference rect always fits inside the screen
    Shrink = 2,              ///< the screen always fits inside the reference rect
  };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  ///< Screen or world canvas.
  glm::vec2 referenceResolution{1080.0f,
                                1920.0f};  ///< Design size, canvas units (= pixels at scale 1).
  /// How the scale follows the screen's shape (see above).
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  ///< MatchWidthOrHeight: 0 matches the width, 1 the height.
  int sortOrder = 0;                ///< Drawing and hit order among canvases; higher on top.

  /// Screen pixels per canvas unit for the scene's current screen size (and, for a world
  /// canvas, its current place in front of the main camera; 0 when it is not in front of one).
  float scaleFactor() const;
  /// The canvas's size in canvas units (a screen canvas: the screen divided by the scale).
  glm::vec2 size() const;
  /// The canvas rect in screen pixels at the canvas scale: the whole screen for a screen
  /// canvas; for a world canvas its projected rect (empty, at scale 0, when not visible).
  RectPlacement RootPlacement() const;
  /// Whether no ancestor carries a canvas (only root canvases sort and cover the screen).
  bool isRootCanvas() const;
  /// Whether this is a world canvas.
  bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }

  /// The scaling rule above, for a screen and a reference size in pixels (1 for empty sizes).
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode,
                        float matchWidthOrHeight);
  /// MatchWidthOrHeight's rule alone.
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight) {
    return ScaleFor(screen, reference, ScreenMatchMode::MatchWidthOrHeight, matchWidthOrHeight);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RectPlacement WorldPlacement() const;
};

}  // namespace engine
