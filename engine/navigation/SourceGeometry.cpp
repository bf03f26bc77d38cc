#include "engine/navigation/SourceGeometry.h"

#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMeshSource.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Recast takes a face as walkable when (b - a) x (c - a) points up, which is clockwise seen
// from above on our left-handed axes. Shapes are built in any order and each face is turned
// to point away from the shape's centre, so that rule holds for every outer face.
void AddFace(std::vector<glm::vec3>& verts, std::vector<int>& tris, int a, int b, int c,
             const glm::vec3& inside) {
  const glm::vec3 n = glm::cross(verts[b] - verts[a], verts[c] - verts[a]);
  const glm::vec3 mid = (verts[a] + verts[b] + verts[c]) / 3.0f;
  if (glm::dot(n, mid - inside) < 0) std::swap(b, c);
  tris.insert(tris.end(), {a, b, c});
}

void BoxShape(const glm::vec3& center, const glm::vec3& size, std::vector<glm::vec3>& verts,
              std::vector<int>& tris) {
  const glm::vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i)
    verts.push_back(center +
                    glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Corners by bit: x = 1, y = 2, z = 4. A flat box keeps only its top, or the two faces would
  // point both ways at the same height.
  const int faces[6][4] = {{2, 3, 7, 6}, {0, 1, 5, 4}, {0, 2, 6, 4},
                           {1, 3, 7, 5}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  const int count = size.y > 0 ? 6 : 1;
  const glm::vec3 inside = size.y > 0 ? center : center - glm::vec3(0, 1, 0);
  for (int f = 0; f < count; ++f) {
    AddFace(verts, tris, faces[f][0], faces[f][1], faces[f][2], inside);
    AddFace(verts, tris, faces[f][0], faces[f][2], faces[f][3], inside);
  }
}

void CylinderShape(const glm::vec3& center, float radius, float height,
                   std::vector<glm::vec3>& verts, std::vector<int>& tris) {
  // About one unit of rim per segment keeps a large round ground's edge close to the circle.
  const int segments = std::clamp(static_cast<int>(std::ceil(2 * kPi * radius)), 16, 128);
  const float half = height * 0.5f;
  const bool solid = height > 0;
  const int top = 0, bottom = 1;
  verts.push_back(center + glm::vec3(0, half, 0));
  verts.push_back(center - glm::vec3(0, half, 0));
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * i / segments;
    const glm::vec3 rim{radius * std::cos(a), 0, radius * std::sin(a)};
    verts.push_back(center + rim + glm::vec3(0, half, 0));
    verts.push_back(center + rim - glm::vec3(0, half, 0));
  }
  const glm::vec3 inside = solid ? center : center - glm::vec3(0, 1, 0);
  for (int i = 0; i < segments; ++i) {
    const int t0 = 2 + 2 * i, b0 = t0 + 1;
    const int t1 = 2 + 2 * ((i + 1) % segments), b1 = t1 + 1;
    AddFace(verts, tris, top, t0, t1, inside);
    if (!solid) continue;
    AddFace(verts, tris, bottom, b0, b1, inside);
    AddFace(verts, tris, t0, b0, b1, inside);
    AddFace(verts, tris, t0, b1, t1, inside);
  }
}

}  // namespace

void SourceGeometry::Build(const NavMeshSource& source, const glm::mat4& toWorld,
                           float maxSlopeDegrees) {
  std::vector<glm::vec3> local;
  std::vector<int> tris;
  switch (source.shape) {
    case NavMeshSource::Shape::Box:
      BoxShape(source.center, source.size, local, tris);
      break;
    case NavMeshSource::Shape::Cylinder:
      CylinderShape(source.center, source.radius, source.height, local, tris);
      break;
    case NavMeshSource::Shape::Mesh:
      for (size_t i = 0; i + 2 < source.vertices.size(); i += 3)
        local.emplace_back(source.vertices[i], source.vertices[i + 1], source.vertices[i + 2]);
      tris = source.indices;
      break;
  }

  vertices.clear();
  vertices.reserve(local.size() * 3);
  boundsMin = glm::vec3(INFINITY);
  boundsMax = glm::vec3(-INFINITY);
  for (const glm::vec3& p : local) {
    const glm::vec3 w = glm::vec3(toWorld * glm::vec4(p, 1.0f));
    vertices.insert(vertices.end(), {w.x, w.y, w.z});
    boundsMin = glm::min(boundsMin, w);
    boundsMax = glm::max(boundsMax, w);
  }
  // A mirroring placement turns every face inside out; turn them back.
  if (glm::determinant(glm::mat3(toWorld)) < 0)
    for (size_t i = 0; i + 2 < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
  triangles = std::move(tris);

  areas.assign(triangles.size() / 3, RC_NULL_AREA);
  if (source.area == NavMeshSource::Area::Walkable) {
    rcContext context(false);
    rcMarkWalkableTriangles(&context, maxSlopeDegrees, vertices.data(), vertexCount(),
                            triangles.data(), triangleCount(), areas.data());
  }
}

}  // namespace engine
