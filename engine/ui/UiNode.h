#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"

namespace engine {

class GameObject;
class Graphic;

/// One object of a UI tree as a top-down walk (drawing, hit testing) sees it: its placement,
/// its graphic and the clipping that applies to it, derived from its parent's node so that a
/// walk computes each rect once.
struct UiNode {
  RectPlacement placement;     ///< This object's rect (its parent's when it has no rect).
  bool hasRect = false;        ///< Whether the object has a rect of its own (a graphic needs one).
  Graphic* graphic = nullptr;  ///< The object's graphic, if any (live or not).
  bool clipped = false;        ///< Whether `clip` applies to this object.
  UiRect clip;                 ///< Screen pixels this object may draw and be hit in.
  bool childClipped = false;   ///< Whether `childClip` applies to the children.
  UiRect childClip;            ///< Screen pixels the children may draw and be hit in.

  /// The node of the whole screen at scale 1 (the parent of root canvases).
  static UiNode Screen(const GameObject& anyObject);
  /// The node of `object` below `parent`.
  static UiNode Read(GameObject& object, const UiNode& parent);

  /// Whether the object's own rect (clipped) contains `p`, in screen pixels.
  bool Contains(glm::vec2 p) const;
};

}  // namespace engine
