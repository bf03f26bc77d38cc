/*
 * Describes scenery as either a cylinder or a triangle list, chosen by the kind string. SetMesh
 * replaces the lists and raises a version number, and the shape carries that number instead of the
 * triangles. Validation checks only the fields that the chosen kind uses.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FieldVisitor.h"

namespace engine {
namespace {

std::string Number(float f) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
  return text;
}

}  // namespace

void MeshCollider::Describe(FieldVisitor& v) {
  Collider::Describe(v);
  v.Field("kind", kind);
  v.Field("vertices", vertices);
  v.Field("triangles", triangles);
  v.Field("center", center);
  v.Field("radius", radius);
  v.Field("height", height);
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  if (kind == "cylinder") {
    s.type = ColliderShape::Type::Cylinder;
    s.center = center;
    s.radius = radius;
    s.height = height;
  } else {
    // Center, radius and height keep their defaults here, so editing them on a triangle mesh
    // leaves the shape equal to the previous one.
    s.type = ColliderShape::Type::Mesh;
    s.meshVersion = version_;
  }
  return s;
}

void MeshCollider::SetMesh(const std::vector<glm::vec3>& points,
                           const std::vector<uint32_t>& indices) {
  kind = "triangles";
  vertices.clear();
  vertices.reserve(points.size() * 3);
  for (const glm::vec3& p : points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
  triangles.assign(indices.begin(), indices.end());
  // Mesh shapes differ only by this number; without the increment a replaced mesh would compare
  // equal to the old one.
  ++version_;
}

std::string MeshCollider::Validate() const {
  if (std::string problem = Collider::Validate(); !problem.empty()) return problem;
  if (kind == "cylinder") {
    if (!(radius > 0) || !(height > 0)) return "cylinder needs a positive radius and height";
    return {};
  }
  if (kind != "triangles") return "kind '" + kind + "' is not \"triangles\" or \"cylinder\"";
  // The empty test is needed because 0 % 3 is 0.
  if (vertices.empty() || vertices.size() % 3 != 0)
    return "vertices must hold x, y, z triples (got " + std::to_string(vertices.size()) +
           " numbers)";
  for (float f : vertices)
    if (!std::isfinite(f)) return "vertices hold a number that is not finite";
  if (triangles.empty() || triangles.size() % 3 != 0)
    return "triangles must hold three indices per triangle (got " +
           std::to_string(triangles.size()) + ")";
  const size_t count = vertices.size() / 3;
  for (size_t i = 0; i < triangles.size(); ++i) {
    const float t = triangles[i];
    // NaN fails the first test and 1.5 the second; with 4 vertices, index 3 passes and 4 is
    // refused.
    if (!(t >= 0) || t != std::floor(t) || t >= static_cast<float>(count))
      return "triangle index " + Number(t) + " at position " + std::to_string(i) +
             " is not a vertex number below " + std::to_string(count);
  }
  return {};
}

}  // namespace engine
