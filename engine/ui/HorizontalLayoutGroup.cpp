/*
 * Places a group's active children in a row by rewriting their anchors, size and position.
 * Enabling registers the group with the scene's UiRegistry, and LayoutIfChanged compares a hash of
 * the layout's inputs with the one stored after the last pass. Describe and OnEnable zero that
 * stored hash so that the next check lays out again.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/ByteHash.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void HorizontalLayoutGroup::Describe(FieldVisitor& v) {
  v.Field("paddingLeft", paddingLeft);
  v.Field("paddingRight", paddingRight);
  v.Field("paddingTop", paddingTop);
  v.Field("paddingBottom", paddingBottom);
  v.Field("spacing", spacing);
  v.Field("childAlignment", childAlignment, kHorizontalAlignments);
  v.Field("childVerticalAlignment", childVerticalAlignment, kVerticalAlignments);
  laidOut_ = 0;
}

void HorizontalLayoutGroup::OnEnable() {
  scene().Service<UiRegistry>().AddLayoutGroup(*this);
  laidOut_ = 0;
}

void HorizontalLayoutGroup::OnDisable() {
  if (UiRegistry* registry = scene().FindService<UiRegistry>()) registry->RemoveLayoutGroup(*this);
}

// Inactive children and those without a RectTransform still add their id and active flag, so
// toggling one changes the hash.
uint64_t HorizontalLayoutGroup::Signature() const {
  ByteHash h;
  h.Add(RectTransform::PlacementOf(gameObject()).localSize());
  h.Add(paddingLeft);
  h.Add(paddingRight);
  h.Add(paddingTop);
  h.Add(paddingBottom);
  h.Add(spacing);
  h.Add(childAlignment);
  h.Add(childVerticalAlignment);
  for (const Transform* child : gameObject().transform().children()) {
    const GameObject& go = child->gameObject();
    h.Add(go.id());
    h.Add(go.activeSelf());
    if (const RectTransform* rt = go.GetComponent<RectTransform>()) rt->AddPlacementTo(h);
  }
  return h.value();
}

void HorizontalLayoutGroup::LayoutNow() {
  const glm::vec2 size = RectTransform::PlacementOf(gameObject()).localSize();
  const auto& children = gameObject().transform().children();

  // First the children's widths (a stretched child keeps the width it has now).
  float total = 0;
  int count = 0;
  for (const Transform* child : children) {
    const GameObject& go = child->gameObject();
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt || !go.activeSelf()) continue;
    total += (rt->anchorMax.x - rt->anchorMin.x) * size.x + rt->sizeDelta.x;
    ++count;
  }
  if (count > 1) total += spacing * static_cast<float>(count - 1);

  const float innerWidth = size.x - static_cast<float>(paddingLeft + paddingRight);
  const float innerHeight = size.y - static_cast<float>(paddingTop + paddingBottom);
  float x = static_cast<float>(paddingLeft);
  // With width 300, paddings of 10 and a total of 180, the row starts at 10 + (280 - 180) / 2 = 60
  // when centred, or at 110 when right-aligned. A total above innerWidth makes the shift negative.
  if (childAlignment == HorizontalAlignment::Center) x += (innerWidth - total) * 0.5f;
  if (childAlignment == HorizontalAlignment::Right) x += innerWidth - total;

  for (Transform* child : children) {
    GameObject& go = child->gameObject();
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt || !go.activeSelf()) continue;
    // Must be computed before the anchors are overwritten below: anchors 0 to 1 with sizeDelta -20
    // in a 300 wide group give 280, which then stays fixed when the group resizes.
    const glm::vec2 childSize = (rt->anchorMax - rt->anchorMin) * size + rt->sizeDelta;
    float y = static_cast<float>(paddingBottom);
    if (childVerticalAlignment == VerticalAlignment::Top)
      y = size.y - static_cast<float>(paddingTop) - childSize.y;
    if (childVerticalAlignment == VerticalAlignment::Middle)
      y += (innerHeight - childSize.y) * 0.5f;
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(0.0f);
    rt->sizeDelta = childSize;
    rt->anchoredPosition = glm::vec2(x, y) + rt->pivot * childSize;
    x += childSize.x + spacing;
  }
  // Hashed after the writes, since they change fields the hash covers; an earlier hash would make
  // the next check lay out again.
  laidOut_ = Signature();
}

void HorizontalLayoutGroup::LayoutIfChanged() {
  if (Signature() != laidOut_) LayoutNow();
}

}  // namespace engine
