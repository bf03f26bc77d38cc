/*
 * Turns simple shapes into flat-shaded triangles. Shape methods compute corners in local space and
 * pass them to the facing helpers, which fix the winding from an outward hint and choose one shade
 * per face. Everything ends in Emit, which applies the current transform, corrects for mirroring
 * and appends three unshared vertices. The transform stack and face counter are shared state, so a
 * push affects only later shapes, and the order of calls decides the shades. Build hands the
 * result over and resets both.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;

uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A small integer hash so each face gets a stable, well-spread brightness offset.
float FaceNoise(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  // The low 16 bits map onto -1..1: 0 gives -1 and 65535 gives 1.
  return float(n & 0xffffu) / 65535.0f * 2.0f - 1.0f;
}

}  // namespace

void MeshBuilder::PushTransform(const glm::mat4& transform) {
  stack_.push_back(transform_);
  // The new matrix goes on the right, so points pass through it first and then through the
  // enclosing transforms.
  transform_ = transform_ * transform;
  // A negative determinant means handedness is flipped, as with scale (-1, 1, 1); two nested
  // mirrors cancel out. It must be recomputed whenever transform_ changes.
  mirrored_ = glm::determinant(glm::mat3(transform_)) < 0.0f;
}

void MeshBuilder::PopTransform() {
  if (stack_.empty()) return;
  transform_ = stack_.back();
  stack_.pop_back();
  mirrored_ = glm::determinant(glm::mat3(transform_)) < 0.0f;
}

glm::vec3 MeshBuilder::Place(glm::vec3 p) const {
  return glm::vec3(transform_ * glm::vec4(p, 1.0f));
}

void MeshBuilder::Emit(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 colour) {
  glm::vec3 pa = Place(a), pb = Place(b), pc = Place(c);
  // Mirroring reverses the winding the callers chose in local space, so swapping two corners turns
  // the face outward again.
  if (mirrored_) std::swap(pb, pc);
  // Taken from the placed corners, so the normal stays right under non-uniform scale without a
  // separate normal matrix.
  const glm::vec3 n = glm::cross(pb - pa, pc - pa);
  const float length = glm::length(n);
  if (length < 1e-12f) return;  // degenerate: nothing to see, and no normal to give it
  MeshVertex v;
  v.normal = n / length;
  // Alpha carries the tint flag rather than opacity.
  v.colour = {ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), uint8_t(tinted_ ? 255 : 0)};
  const uint32_t base = uint32_t(mesh_.vertices.size());
  for (const glm::vec3& p : {pa, pb, pc}) {
    v.position = p;
    mesh_.vertices.push_back(v);
  }
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

namespace {
glm::vec3 Jittered(glm::vec3 colour, float amount, uint32_t face) {
  if (amount <= 0.0f) return colour;
  // With amount 0.1 the factor lies between 0.9 and 1.1, equal for all three channels, so the hue
  // is kept.
  return colour * (1.0f + amount * FaceNoise(face));
}
}  // namespace

void MeshBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 colour) {
  Emit(a, b, c, Jittered(colour, jitter_, faceCounter_++));
}

void MeshBuilder::AddTriangleFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward,
                                    glm::vec3 colour) {
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  AddTriangle(a, b, c, colour);
}

void MeshBuilder::AddQuadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
                                glm::vec3 outward, glm::vec3 colour) {
  // One counter step covers both halves; two AddTriangle calls would shade them differently and
  // show the diagonal.
  const glm::vec3 shade = Jittered(colour, jitter_, faceCounter_++);
  // Decide the order once for the whole quad so both halves agree even when one is thin.
  const glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  if (glm::dot(n, outward) < 0.0f) {
    // Turns a-b-c-d into a-d-c-b, reversing the winding while keeping a-c as the diagonal.
    std::swap(b, d);
  }
  Emit(a, b, c, shade);
  Emit(a, c, d, shade);
}

void MeshBuilder::AddDoubleSidedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
                                     glm::vec3 colour) {
  const glm::vec3 shade = Jittered(colour, jitter_, faceCounter_++);
  Emit(a, b, c, shade);
  Emit(a, c, d, shade);
  // The back is a little darker, as the underside of a leaf is.
  const glm::vec3 back = shade * 0.82f;
  // The same halves with two corners exchanged, so their normals point the opposite way.
  Emit(a, c, b, back);
  Emit(a, d, c, back);
}

void MeshBuilder::AddBox(glm::vec3 min, glm::vec3 max, glm::vec3 colour) {
  AddBox(min, max, colour, colour);
}

void MeshBuilder::AddBox(glm::vec3 lo, glm::vec3 hi, glm::vec3 side, glm::vec3 top) {
  // Corners 0-3 go around the bottom and 4-7 sit directly above them in the same order.
  const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                          {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                          {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  AddQuadFacing(p[4], p[5], p[6], p[7], {0, 1, 0}, top);
  AddQuadFacing(p[0], p[1], p[2], p[3], {0, -1, 0}, side * 0.8f);
  AddQuadFacing(p[0], p[1], p[5], p[4], {0, 0, -1}, side);
  AddQuadFacing(p[3], p[2], p[6], p[7], {0, 0, 1}, side);
  AddQuadFacing(p[0], p[3], p[7], p[4], {-1, 0, 0}, side);
  AddQuadFacing(p[1], p[2], p[6], p[5], {1, 0, 0}, side);
}

void MeshBuilder::AddFrustum(float y0, float y1, float r0, float r1, int segments, glm::vec3 colour,
                             bool bottomCap, bool topCap, float angleOffset) {
  segments = std::max(segments, 3);
  auto at = [&](int i, float r, float y) {
    const float angle = angleOffset + kTau * float(i) / float(segments);
    return glm::vec3(std::cos(angle) * r, y, std::sin(angle) * r);
  };
  // Points from the y0 end towards the y1 end, so caps and sides still face out when y1 is below
  // y0.
  const glm::vec3 up = y1 >= y0 ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
  for (int i = 0; i < segments; ++i) {
    const float mid = angleOffset + kTau * (float(i) + 0.5f) / float(segments);
    glm::vec3 outward(std::cos(mid), 0.0f, std::sin(mid));
    // A cone's side leans; give the hint a vertical part so a flat cone (a roof) is still
    // judged by the way it really faces.
    outward += up * ((r0 - r1) / std::max(std::abs(y1 - y0), 1e-4f));
    const glm::vec3 b0 = at(i, r0, y0), b1 = at(i + 1, r0, y0);
    const glm::vec3 t0 = at(i, r1, y1), t1 = at(i + 1, r1, y1);
    // At a pointed end both corners coincide, so one triangle replaces the quad.
    if (r1 <= 0.0f) {
      AddTriangleFacing(b0, b1, t0, outward, colour);
    } else if (r0 <= 0.0f) {
      AddTriangleFacing(b0, t0, t1, outward, colour);
    } else {
      AddQuadFacing(b0, b1, t1, t0, outward, colour);
    }
  }
  if (bottomCap && r0 > 0.0f) {
    const glm::vec3 centre(0.0f, y0, 0.0f);
    for (int i = 0; i < segments; ++i)
      AddTriangleFacing(centre, at(i, r0, y0), at(i + 1, r0, y0), -up, colour * 0.8f);
  }
  if (topCap && r1 > 0.0f) {
    const glm::vec3 centre(0.0f, y1, 0.0f);
    for (int i = 0; i < segments; ++i)
      AddTriangleFacing(centre, at(i, r1, y1), at(i + 1, r1, y1), up, colour);
  }
}

void MeshBuilder::AddSphere(glm::vec3 centre, glm::vec3 radii, int segments, int rings,
                            glm::vec3 colour) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto at = [&](int i, int j) {
    // Latitude runs from -90 to +90 degrees; with 4 rings, j = 1 lies at -45.
    const float lat = -kTau / 4.0f + kTau / 2.0f * float(j) / float(rings);
    const float lon = kTau * float(i) / float(segments);
    return centre + radii * glm::vec3(std::cos(lat) * std::cos(lon), std::sin(lat),
                                      std::cos(lat) * std::sin(lon));
  };
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      const glm::vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      const glm::vec3 outward = (a + b + c + d) * 0.25f - centre;
      // In the first and last rings one edge shrinks to the pole, so each cell needs just one
      // triangle.
      if (j == 0) {
        AddTriangleFacing(a, c, d, outward, colour);
      } else if (j == rings - 1) {
        AddTriangleFacing(a, b, c, outward, colour);
      } else {
        AddQuadFacing(a, b, c, d, outward, colour);
      }
    }
  }
}

void MeshBuilder::AddRing(float y, float innerRadius, float outerRadius, int segments,
                          glm::vec3 colour) {
  segments = std::max(segments, 3);
  auto at = [&](int i, float r) {
    const float angle = kTau * float(i) / float(segments);
    return glm::vec3(std::cos(angle) * r, y, std::sin(angle) * r);
  };
  // With an inner radius of 0, one half of each quad has no area and Emit drops it, leaving a
  // disc.
  for (int i = 0; i < segments; ++i) {
    AddQuadFacing(at(i, innerRadius), at(i + 1, innerRadius), at(i + 1, outerRadius),
                  at(i, outerRadius), {0, 1, 0}, colour);
  }
}

void MeshBuilder::AddPrism(std::span<const glm::vec2> outline, float y0, float y1,
                           glm::vec3 sideColour, glm::vec3 topColour) {
  if (outline.size() < 3) return;
  glm::vec2 centroid(0.0f);
  for (glm::vec2 p : outline) centroid += p;
  // The top is a fan around this mean of the corners, so the outline must be star-shaped as seen
  // from it.
  centroid /= float(outline.size());
  const glm::vec3 top(centroid.x, y1, centroid.y);
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    AddTriangleFacing(top, {p.x, y1, p.y}, {q.x, y1, q.y}, {0, 1, 0}, topColour);
    // The hint runs from the centroid to the edge's midpoint: for a square from (0,0) to (2,2),
    // the edge (0,0)-(2,0) gives (0,-1). This makes the outline's direction irrelevant.
    const glm::vec2 mid = (p + q) * 0.5f - centroid;
    AddQuadFacing({p.x, y0, p.y}, {q.x, y0, q.y}, {q.x, y1, q.y}, {p.x, y1, p.y},
                  {mid.x, 0.0f, mid.y}, sideColour);
  }
}

MeshData MeshBuilder::Build() {
  MeshData out = std::move(mesh_);
  mesh_ = MeshData{};
  if (!out.vertices.empty()) {
    // Seeded from a real vertex so the box need not include the origin; an empty mesh keeps its
    // default bounds.
    out.boundsMin = out.boundsMax = out.vertices.front().position;
    for (const MeshVertex& v : out.vertices) {
      out.boundsMin = glm::min(out.boundsMin, v.position);
      out.boundsMax = glm::max(out.boundsMax, v.position);
    }
  }
  // Unmatched pushes are discarded here, while the tint and jitter settings carry over to the next
  // mesh. Restarting the counter makes the same calls yield the same shades.
  stack_.clear();
  transform_ = glm::mat4(1.0f);
  mirrored_ = false;
  faceCounter_ = 0;
  return out;
}

}  // namespace engine
