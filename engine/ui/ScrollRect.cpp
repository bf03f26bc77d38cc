/*
 * Turns a scroll position into a shift of the content rect and back again, working in screen
 * pixels. Nothing stores the position: it is derived each time from where the two rects lie, so
 * moving or resizing either one changes it. Code and drags both end in ScrollAxis, which limits
 * the range and moves the content.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void ScrollRect::Describe(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
}

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

glm::vec2 ScrollRect::normalizedPosition() const {
  RectTransform* c = content.get();
  RectTransform* v = Viewport();
  if (!c || !v) return glm::vec2(0.0f);
  const UiRect view = v->screenRect().Normalized();
  const UiRect moving = c->screenRect().Normalized();
  const glm::vec2 hidden = moving.size() - view.size();
  glm::vec2 n(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    // An axis with nothing hidden stays 0, which also avoids dividing by zero.
    if (hidden[axis] > 0)
      n[axis] = std::clamp((view.min()[axis] - moving.min()[axis]) / hidden[axis], 0.0f, 1.0f);
  }
  return n;
}

void ScrollRect::ScrollAxis(int axis, float position) {
  RectTransform* c = content.get();
  RectTransform* v = Viewport();
  if (!c || !v) return;
  const UiRect view = v->screenRect().Normalized();
  const UiRect moving = c->screenRect().Normalized();
  const float hidden = moving.size()[axis] - view.size()[axis];
  // Content smaller than the viewport sits at its left or bottom end.
  const float wantedMin =
      view.min()[axis] - std::clamp(position, 0.0f, 1.0f) * std::max(hidden, 0.0f);
  // With the view starting at 100 and 300 pixels hidden, position 0.5 wants the content to start
  // at -50; only this axis is shifted.
  glm::vec2 shift(0.0f);
  shift[axis] = wantedMin - moving.min()[axis];
  c->SetPosition(c->position() + shift);
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  ScrollAxis(0, position.x);
  ScrollAxis(1, position.y);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  RectTransform* c = content.get();
  RectTransform* v = Viewport();
  if (!c || !v) return;
  const glm::vec2 hidden =
      c->screenRect().Normalized().size() - v->screenRect().Normalized().size();
  // Read once for both axes: the horizontal scroll leaves y alone, so now.y still holds. With 300
  // pixels hidden, a 30 pixel drag changes the position by 0.1.
  const glm::vec2 now = normalizedPosition();
  // The content follows the finger: moving right reveals what is on the left.
  if (horizontal && hidden.x > 0) ScrollAxis(0, now.x - data.delta.x / hidden.x);
  if (vertical && hidden.y > 0) ScrollAxis(1, now.y - data.delta.y / hidden.y);
}

}  // namespace engine
