#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Scene;
struct UiNode;

/// One graphic to draw, with everything placed: drawing reads these and the graphic's own
/// fields (colour, sprite, fill, text).
struct UiDrawItem {
  const Graphic* graphic = nullptr;  ///< Valid until the end of the frame it was built in.
  UiRect rect;                       ///< Screen pixels, origin bottom-left (may be negative-sized).
  bool clipped = false;              ///< Whether to clip to `clip`.
  UiRect clip;                       ///< Screen pixels the graphic may cover (a scissor rect).
  glm::vec2 unitScale{
      1.0f};          ///< Screen pixels per canvas unit here: font size * unitScale.y = pixels.
  int sortOrder = 0;  ///< The root canvas's sortOrder.
};

/// The scene's UI in drawing order, back to front: root canvases by sortOrder (then hierarchy
/// order), inside each canvas parents before children and earlier siblings before later ones.
/// Holds live graphics of active objects that have a rect; fully transparent graphics and
/// graphics clipped away entirely are left out. Building lays out changed layout groups
/// first. Rebuild every frame before drawing; the list's memory is reused.
class UiDrawList {
 public:
  /// Rebuilds the list for the scene's current state.
  void Build(Scene& scene);
  /// The items, back to front.
  const std::vector<UiDrawItem>& items() const { return items_; }

 private:
  void Walk(GameObject& object, const UiNode& parent, int sortOrder);

  std::vector<UiDrawItem> items_;
  std::vector<Canvas*> canvases_;
};

}  // namespace engine
