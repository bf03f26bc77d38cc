/*
 * Flattens the scene's UI into a list of placed graphics by walking each root canvas depth first.
 * Each object's node is derived from its parent's, so placement and clipping flow downwards, and
 * push order is drawing order.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void UiDrawList::Build(Scene& scene) {
  items_.clear();
  UiRegistry* registry = scene.FindService<UiRegistry>();
  if (!registry) return;
  // Must run before the walk, which reads the rects that layout may change.
  registry->UpdateLayouts();
  registry->SortedCanvases(canvases_);
  for (Canvas* canvas : canvases_) {
    GameObject& root = canvas->gameObject();
    Walk(root, UiNode::Screen(root), canvas->sortOrder);
  }
}

void UiDrawList::Walk(GameObject& object, const UiNode& parent, int sortOrder) {
  if (!object.activeInHierarchy()) return;
  const UiNode node = UiNode::Read(object, parent);
  const Graphic* g = node.graphic;
  // Failing this test drops only the object's own graphic; its children are still walked.
  if (g && node.hasRect && g->isLive() && g->color.a > 0) {
    const UiRect rect = node.placement.screenRect();
    const UiRect visible = node.clipped ? UiRect::Intersect(node.clip, rect.Normalized()) : rect;
    if (!node.clipped || (visible.width > 0 && visible.height > 0)) {
      items_.push_back({g, rect, node.clipped, node.clip, node.placement.unitScale, sortOrder});
    }
  }
  // Nested masks can only shrink the clip, so nothing below an empty one could show.
  if (node.childClipped && (node.childClip.width <= 0 || node.childClip.height <= 0)) return;
  for (Transform* child : object.transform().children()) Walk(child->gameObject(), node, sortOrder);
}

}  // namespace engine
