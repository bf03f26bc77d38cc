/*
 * Names the capsule's fields for a visitor, checks them, and packs them into a shape whose long
 * axis comes from a flag.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void CapsuleCollider::Describe(FieldVisitor& v) {
  Collider::Describe(v);
  v.Field("center", center);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("vertical", vertical);
}

std::string CapsuleCollider::Validate() const {
  if (std::string problem = Collider::Validate(); !problem.empty()) return problem;
  // NaN fails >= and is refused too; a height below twice the radius passes.
  if (!(radius >= 0) || !(height >= 0)) return "radius and height must not be negative";
  return {};
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.axis = vertical ? ColliderShape::Axis::Y : ColliderShape::Axis::Z;
  return s;
}

}  // namespace engine
