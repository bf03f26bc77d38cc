/*
 * Lists, checks and packs a sphere's local centre and radius, letting the Collider base list and
 * check its own part first.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void SphereCollider::Describe(FieldVisitor& v) {
  Collider::Describe(v);
  v.Field("center", center);
  v.Field("radius", radius);
}

std::string SphereCollider::Validate() const {
  if (std::string problem = Collider::Validate(); !problem.empty()) return problem;
  // Written negated so that NaN fails too; 0 passes.
  if (!(radius >= 0)) return "radius must not be negative";
  return {};
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace engine
