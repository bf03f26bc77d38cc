#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void Canvas::Describe(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("sortOrder", sortOrder);
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float logScale =
      (1.0f - m) * std::log2(screen.x / reference.x) + m * std::log2(screen.y / reference.y);
  return std::exp2(logScale);
}

float Canvas::scaleFactor() const {
  const glm::vec2 screen(scene().input().screenSize());
  return ScaleFor(screen, referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::size() const { return glm::vec2(scene().input().screenSize()) / scaleFactor(); }

RectPlacement Canvas::RootPlacement() const {
  RectPlacement p;
  p.origin = glm::vec2(0.0f);
  p.size = glm::vec2(scene().input().screenSize());
  p.unitScale = glm::vec2(scaleFactor());
  return p;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = gameObject().transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::OnEnable() {
  scene().Service<UiRegistry>().AddCanvas(*this);
  // A canvas is what makes touches reach the UI, so it brings the event system with it.
  scene().Service<EventSystem>();
}

void Canvas::OnDisable() {
  if (UiRegistry* registry = scene().FindService<UiRegistry>()) registry->RemoveCanvas(*this);
}

}  // namespace engine
