/*
 * Ties a renderer's described fields to the scene's shared materials: OnCreate looks the material
 * name up once, and DrawnColor reads the colour through the pointer kept from there or from
 * SetMaterial. Assigning the name alone afterwards leaves the drawn colour unchanged.
 */
#include "engine/core/MeshRenderer.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

void MeshRenderer::Describe(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("color", color);
  v.Field("boundsCenter", boundsCenter);
  v.Field("boundsSize", boundsSize);
  v.Field("skinned", skinned);
  v.Field("castShadows", castShadows);
  v.Field("fadesWhenHiding", fadesWhenHiding);
  v.Field("keepInView", keepInView);
  v.Field("material", material);
}

void MeshRenderer::OnCreate() {
  if (material.empty()) return;
  sharedMaterial_ = scene().Service<MaterialLibrary>().Find(material);
  if (!sharedMaterial_) {
    LogWarning("MeshRenderer on \"" + gameObject().name() + "\": no material named \"" + material +
               "\"; drawn with its own colour");
  }
}

void MeshRenderer::SetMaterial(std::shared_ptr<const Material> m) {
  // Copy the name before the move below empties `m`.
  material = m ? m->name : std::string();
  sharedMaterial_ = std::move(m);
}

Color MeshRenderer::DrawnColor() const {
  if (!sharedMaterial_) return color;
  const Color& m = sharedMaterial_->color;
  return {color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
}

float MeshRenderer::WorldHeight() const {
  const glm::mat4& m = transform().localToWorldMatrix();
  float lo = 1e30f, hi = -1e30f;
  // Bits 0, 1 and 2 of i pick the side on x, y and z, so i = 5 is (+x, -y, +z); under rotation any
  // corner may be the highest.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        boundsCenter +
        0.5f * boundsSize * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const float y = (m * glm::vec4(corner, 1.0f)).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  return hi - lo;
}

}  // namespace engine
