/*
 * Computes where a rect lies on screen by recursing up the parents to a root canvas or the screen,
 * then applying anchors, pivot and scale on the way back down. Nothing is cached, so each query
 * walks the chain again and sees current values. The setters run the same arithmetic backwards and
 * store only anchor-relative fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Divides per axis; a zero divisor gives 0, so a rect scaled to nothing yields no infinities.
glm::vec2 SafeDivide(glm::vec2 a, glm::vec2 b) {
  return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f};
}

const Canvas* RootCanvasOn(const GameObject& object) {
  const Canvas* c = object.GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

}  // namespace

glm::vec2 RectPlacement::localSize() const { return SafeDivide(size, unitScale); }

void RectTransform::Describe(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

// Sizes are worked out in the parent's units, then scaled to pixels. Across a parent at 0, 800
// pixels wide with unit scale 2 (400 units), a child with anchors 0 and 1, sizeDelta -40, pivot
// 0.5 and scale 1 is 360 units, or 720 pixels, starting at 400 - 360 = 40.
RectPlacement RectTransform::ChildPlacement(const RectPlacement& parent,
                                            const RectTransform& child) {
  const glm::vec2 parentUnits = parent.localSize();
  const glm::vec2 anchorLow = parent.origin + parent.size * child.anchorMin;
  const glm::vec2 anchorHigh = parent.origin + parent.size * child.anchorMax;
  const glm::vec2 sizeUnits = (child.anchorMax - child.anchorMin) * parentUnits + child.sizeDelta;
  const glm::vec3& scale = child.gameObject().transform().localScale();

  RectPlacement p;
  p.unitScale = parent.unitScale * glm::vec2(scale.x, scale.y);
  p.size = sizeUnits * p.unitScale;
  // The offset uses the parent's scale, not the child's own, so scaling a child leaves its pivot
  // where it is.
  const glm::vec2 pivotAt =
      glm::mix(anchorLow, anchorHigh, child.pivot) + child.anchoredPosition * parent.unitScale;
  p.origin = pivotAt - child.pivot * p.size;
  return p;
}

RectPlacement RectTransform::ParentPlacement(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  if (!parent) {
    RectPlacement screen;
    screen.size = glm::vec2(object.scene().input().screenSize());
    return screen;
  }
  return PlacementOf(parent->gameObject());
}

RectPlacement RectTransform::PlacementOf(const GameObject& object) {
  // Tested first: a root canvas supplies its own placement, and its RectTransform's fields are not
  // read.
  if (const Canvas* c = RootCanvasOn(object)) return c->RootPlacement();
  if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
    return ChildPlacement(ParentPlacement(object), *rt);
  }
  // An object without a RectTransform passes its parent's placement on unchanged.
  return ParentPlacement(object);
}

RectPlacement RectTransform::Placement() const { return PlacementOf(gameObject()); }

// The pivot is the zero point: 200 by 100 units with pivot 0.5 gives {-100, -50, 200, 100}.
UiRect RectTransform::rect() const {
  const glm::vec2 size = Placement().localSize();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(std::array<glm::vec2, 4>& corners) const {
  const RectPlacement p = Placement();
  const glm::vec2 a = p.origin, b = p.origin + p.size;
  corners = {glm::vec2(a.x, a.y), glm::vec2(b.x, a.y), glm::vec2(b.x, b.y), glm::vec2(a.x, b.y)};
}

glm::vec2 RectTransform::position() const {
  const RectPlacement p = Placement();
  return p.origin + pivot * p.size;
}

void RectTransform::SetPosition(glm::vec2 screen) {
  const RectPlacement parent = ParentPlacement(gameObject());
  // Adds the pivot's remaining distance in parent units; an axis with zero parent scale stays put.
  anchoredPosition += SafeDivide(screen - position(), parent.unitScale);
}

void RectTransform::SetWidth(float width) {
  const glm::vec2 parentUnits = ParentPlacement(gameObject()).localSize();
  // Removes the share the anchors already span: width 300 with anchors 0 and 1 in a 400-unit
  // parent stores -100. A later parent resize therefore changes the width again.
  sizeDelta.x = width - (anchorMax.x - anchorMin.x) * parentUnits.x;
}

void RectTransform::SetHeight(float height) {
  const glm::vec2 parentUnits = ParentPlacement(gameObject()).localSize();
  sizeDelta.y = height - (anchorMax.y - anchorMin.y) * parentUnits.y;
}

void RectTransform::Stretch() {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  anchoredPosition = glm::vec2(0.0f);
  sizeDelta = glm::vec2(0.0f);
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &gameObject().transform(); t; t = t->parent()) {
    // Overwritten on the way up, so the outermost canvas wins over nested ones.
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

}  // namespace engine
