#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

void Camera::Describe(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("referenceAspect", referenceAspect);
  v.Field("nearClip", nearClip);
  v.Field("farClip", farClip);
  v.Field("background", background);
}

std::string Camera::Validate() const {
  if (!(fieldOfView > 0.0f && fieldOfView < 180.0f))
    return "fieldOfView must be above 0 and below 180";
  if (!(referenceAspect >= 0.0f) || !std::isfinite(referenceAspect))
    return "referenceAspect must be 0 or more";
  return {};
}

namespace {

// The scene's live cameras, so that the main one (asked for every frame by the drawing, the
// bars and the world canvases) is found without walking the hierarchy.
struct LiveCameras {
  explicit LiveCameras(Scene&) {}
  std::vector<Ref<Camera>> cameras;
};

}  // namespace

void Camera::OnEnable() {
  auto& cameras = scene().Service<LiveCameras>().cameras;
  if (std::find(cameras.begin(), cameras.end(), Ref<Camera>(this)) == cameras.end())
    cameras.emplace_back(this);
}

void Camera::OnDisable() {
  if (LiveCameras* live = scene().FindService<LiveCameras>())
    std::erase_if(live->cameras, [&](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Camera* Camera::Main(const Scene& scene) {
  const LiveCameras* live = scene.FindService<LiveCameras>();
  if (!live) return nullptr;
  Camera* found = nullptr;
  int count = 0;
  for (const Ref<Camera>& r : live->cameras) {
    if (Camera* c = r.get(); c && c->isLive()) {
      found = c;
      ++count;
    }
  }
  // With several, the first in hierarchy order is the main one.
  return count > 1 ? scene.FindComponent<Camera>() : found;
}

glm::mat4 Camera::ViewMatrix() const {
  // The game's axes are left-handed (+x right, +y up, +z ahead of an unrotated camera); a
  // right-handed view looks down -z. Mirroring z maps one onto the other, which also mirrors
  // triangle winding: renderers treat clockwise triangles as front faces.
  const Transform& t = transform();
  const glm::mat4 world =
      glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

float Camera::VerticalFieldOfView(float aspect) const {
  if (!(referenceAspect > 0.0f) || !(aspect > 0.0f) || aspect >= referenceAspect)
    return fieldOfView;
  // Same horizontal angle as the reference: tan(h/2) = tan(v/2) * aspect stays put.
  const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect / aspect;
  return std::min(glm::degrees(2.0f * std::atan(halfTan)), 170.0f);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(screen.x / screen.y) * view;
  const float depth = -view.z;
  if (std::abs(clip.w) < 1e-9f) return {screen * 0.5f, depth};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, depth};
}

std::pair<glm::vec3, glm::vec3> Camera::ScreenPointToRay(glm::vec2 pixel, glm::vec2 screen) const {
  const glm::mat4 inv = glm::inverse(ProjectionMatrix(screen.x / screen.y) * ViewMatrix());
  const glm::vec2 ndc = pixel / screen * 2.0f - 1.0f;
  glm::vec4 nearPt = inv * glm::vec4(ndc, -1, 1);
  glm::vec4 farPt = inv * glm::vec4(ndc, 1, 1);
  nearPt /= nearPt.w;
  farPt /= farPt.w;
  return {glm::vec3(nearPt), glm::normalize(glm::vec3(farPt - nearPt))};
}

}  // namespace engine
