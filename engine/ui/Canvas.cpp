/*
 * Works out how many pixels a canvas unit spans and where the canvas rect lies on the screen. A
 * screen canvas takes one scale from the screen size and the reference resolution; a world canvas
 * is projected through the main camera at the depth of its position. Nothing is cached, so each
 * query follows the current screen, camera and transform. Enabling and disabling add the canvas to
 * the scene's registry and take it out.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

void Canvas::Describe(FieldVisitor& v) {
  v.Field("renderMode", renderMode,
          EnumRange(RenderMode::ScreenSpaceOverlay, RenderMode::WorldSpace,
                    "0 screen space overlay, 1 world space"));
  v.Field("referenceResolution", referenceResolution);
  v.Field("screenMatchMode", screenMatchMode,
          EnumRange(ScreenMatchMode::MatchWidthOrHeight, ScreenMatchMode::Shrink,
                    "0 match width or height, 1 expand, 2 shrink"));
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("sortOrder", sortOrder);
}

std::string Canvas::Validate() const {
  if (int(renderMode) < 0 || int(renderMode) > 1)
    return "renderMode must be 0 (screen) or 1 (world)";
  if (int(screenMatchMode) < 0 || int(screenMatchMode) > 2)
    return "screenMatchMode must be 0 (match width or height), 1 (expand) or 2 (shrink)";
  // Written as a negated comparison so that NaN is refused as well.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0))
    return "referenceResolution must be above 0 on both axes";
  return {};
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode, float match) {
  // Keeps the logarithms below away from zero and gives size() a nonzero divisor.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const glm::vec2 ratio = screen / reference;
  switch (mode) {
    case ScreenMatchMode::Expand:
      return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink:
      return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float m = std::clamp(match, 0.0f, 1.0f);
  // Ratios of 2 and 0.5 with m = 0.5 give 2^(0.5 - 0.5) = 1, where a plain average would give
  // 1.25.
  return std::exp2((1.0f - m) * std::log2(ratio.x) + m * std::log2(ratio.y));
}

float Canvas::scaleFactor() const {
  // A world canvas can have a different scale on each axis; this reports the vertical one.
  if (isWorldSpace()) return WorldPlacement().unitScale.y;
  const glm::vec2 screen(scene().input().screenSize());
  return ScaleFor(screen, referenceResolution, screenMatchMode, matchWidthOrHeight);
}

glm::vec2 Canvas::size() const {
  if (isWorldSpace()) {
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    return rt ? rt->sizeDelta : glm::vec2(0.0f);
  }
  return glm::vec2(scene().input().screenSize()) / scaleFactor();
}

RectPlacement Canvas::RootPlacement() const {
  if (isWorldSpace()) return WorldPlacement();
  RectPlacement p;
  p.origin = glm::vec2(0.0f);
  p.size = glm::vec2(scene().input().screenSize());
  p.unitScale = glm::vec2(scaleFactor());
  return p;
}

RectPlacement Canvas::WorldPlacement() const {
  RectPlacement p;
  // Zero until the canvas proves visible, so every early return reports scale 0.
  p.unitScale = glm::vec2(0.0f);
  const Camera* camera = Camera::Main(scene());
  const glm::vec2 screen(scene().input().screenSize());
  if (!camera || screen.x <= 0 || screen.y <= 0) return p;
  const Transform& t = transform();
  const glm::vec3 at = camera->WorldToScreenPoint(t.position(), screen);
  p.origin = glm::vec2(at);
  // Must come before the division by depth below.
  if (!(at.z > camera->nearClip)) return p;  // behind the camera, or too close to draw
  // World units to pixels at this depth, then canvas units to world units by the scale.
  const float fov = glm::radians(camera->VerticalFieldOfView(screen.x / screen.y));
  // With a 90 degree field of view, a screen 1920 pixels high and depth 10, this is 1920 / (2 * 1
  // * 10) = 96 pixels per world unit; at transform scale 0.01 a 100-unit rect then spans 96
  // pixels.
  const float pixelsPerUnit = screen.y / (2.0f * std::tan(fov * 0.5f) * at.z);
  const glm::vec3 scale = t.lossyScale();
  // The absolute value keeps the size positive for a mirrored transform.
  p.unitScale = glm::vec2(std::abs(scale.x), std::abs(scale.y)) * pixelsPerUnit;
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
  p.size = (rt ? rt->sizeDelta : glm::vec2(0.0f)) * p.unitScale;
  // Moves the origin from the projected pivot to the rect's corner: 48 pixels for a 96-pixel side
  // with pivot 0.5.
  p.origin -= pivot * p.size;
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
  // The lookup may find no registry, and then there is nothing to leave.
  if (UiRegistry* registry = scene().FindService<UiRegistry>()) registry->RemoveCanvas(*this);
}

}  // namespace engine
