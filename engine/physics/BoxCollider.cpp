/*
 * Names the box's fields for a visitor, checks them, and packs them into a plain shape value.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void BoxCollider::Describe(FieldVisitor& v) {
  Collider::Describe(v);
  v.Field("center", center);
  v.Field("size", size);
}

std::string BoxCollider::Validate() const {
  if (std::string problem = Collider::Validate(); !problem.empty()) return problem;
  // Written as a negated >= so that a NaN edge is refused too; zero passes.
  if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) return "size must not be negative";
  return {};
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace engine
