/*
 * Derives what a top-down walk needs to know about one object from its parent's node. The walk
 * starts with the Screen node and passes each result on to the children, so parents must be read
 * first.
 */
#include "engine/ui/UiNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace engine {

UiNode UiNode::Screen(const GameObject& anyObject) {
  UiNode node;
  node.placement.size = glm::vec2(anyObject.scene().input().screenSize());
  return node;
}

UiNode UiNode::Read(GameObject& object, const UiNode& parent) {
  UiNode node;
  node.placement = parent.placement;
  // A mask on this object leaves its own clip untouched and narrows only childClip further down.
  node.clipped = node.childClipped = parent.childClipped;
  node.clip = node.childClip = parent.childClip;

  // One pass over the components finds everything a walk needs.
  const RectTransform* rect = nullptr;
  const Canvas* canvas = nullptr;
  bool masks = false;
  // The first rect and the first graphic win, while a later canvas replaces an earlier one.
  for (const auto& c : object.components()) {
    Component* component = c.get();
    if (auto* r = dynamic_cast<RectTransform*>(component)) {
      if (!rect) rect = r;
    } else if (auto* g = dynamic_cast<Graphic*>(component)) {
      if (!node.graphic) node.graphic = g;
    } else if (auto* cv = dynamic_cast<Canvas*>(component)) {
      canvas = cv;
    } else if (dynamic_cast<RectMask*>(component) && component->isLive()) {
      masks = true;
    }
  }
  // A root canvas supplies its own placement, so a RectTransform beside it is ignored.
  if (canvas && canvas->isRootCanvas()) {
    node.placement = canvas->RootPlacement();
    node.hasRect = true;
  } else if (rect) {
    node.placement = RectTransform::ChildPlacement(parent.placement, *rect);
    node.hasRect = true;
  }
  if (masks && node.hasRect) {
    // Intersect needs non-negative sizes, hence Normalized. A clip spanning x 0 to 100 and a mask
    // spanning 60 to 160 leave the children 60 to 100.
    const UiRect own = node.placement.screenRect().Normalized();
    node.childClip = node.childClipped ? UiRect::Intersect(node.childClip, own) : own;
    node.childClipped = true;
  }
  return node;
}

bool UiNode::Contains(glm::vec2 p) const {
  return hasRect && placement.screenRect().Contains(p) && (!clipped || clip.Contains(p));
}

}  // namespace engine
