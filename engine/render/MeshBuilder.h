#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

/// Builds flat-shaded low-poly meshes from simple parts. Every face gets its own corners and
/// normal; each part is placed by the current transform (push/pop), and mirrored transforms
/// keep their faces pointing out. Colours are 0..1 rgb.
class MeshBuilder {
 public:
  /// Multiplies `transform` onto the current one until the matching PopTransform.
  void PushTransform(const glm::mat4& transform);
  /// Restores the transform before the last PushTransform.
  void PopTransform();
  /// Whether the following faces take the instance colour (true) or keep theirs (false).
  void SetTinted(bool tinted) { tinted_ = tinted; }
  /// Varies each face's brightness by up to +-amount (0..1) for a hand-made faceted look.
  void SetFacetJitter(float amount) { jitter_ = amount; }

  /// A triangle as given: its front is the side cross(b - a, c - a) points to.
  void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 colour);
  /// A triangle whose front faces `outward` (mesh space), whatever order the corners come in.
  void AddTriangleFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward,
                         glm::vec3 colour);
  /// A planar quad a-b-c-d (in order around it) facing `outward`.
  void AddQuadFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward,
                     glm::vec3 colour);
  /// A quad seen from both sides (leaves, flags).
  void AddDoubleSidedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 colour);
  /// An axis-aligned box between two corners.
  void AddBox(glm::vec3 min, glm::vec3 max, glm::vec3 colour);
  /// A box with a separate colour for its top face.
  void AddBox(glm::vec3 min, glm::vec3 max, glm::vec3 sideColour, glm::vec3 topColour);
  /// A frustum around the y axis from y0 (radius r0) to y1 (radius r1), with `segments` sides;
  /// caps are added where the radius is above zero and the flag is set.
  void AddFrustum(float y0, float y1, float r0, float r1, int segments, glm::vec3 colour,
                  bool bottomCap = true, bool topCap = true, float angleOffset = 0.0f);
  /// A low-poly ellipsoid centred at `centre` with radii `radii`.
  void AddSphere(glm::vec3 centre, glm::vec3 radii, int segments, int rings, glm::vec3 colour);
  /// A flat ring in the xz plane at height y, facing up.
  void AddRing(float y, float innerRadius, float outerRadius, int segments, glm::vec3 colour);
  /// A prism: the star-shaped outline (xz, counter-clockwise seen from above or not) extruded
  /// from y0 to y1, sides and top coloured separately, no bottom (it sits on the ground).
  void AddPrism(std::span<const glm::vec2> outline, float y0, float y1, glm::vec3 sideColour,
                glm::vec3 topColour);

  /// Number of triangles so far.
  size_t TriangleCount() const { return mesh_.indices.size() / 3; }
  /// Hands over the mesh (with its bounds) and leaves the builder empty.
  MeshData Build();

 private:
  void Emit(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 colour);
  glm::vec3 Place(glm::vec3 p) const;

  MeshData mesh_;
  std::vector<glm::mat4> stack_;
  glm::mat4 transform_{1.0f};
  bool mirrored_ = false;
  bool tinted_ = true;
  float jitter_ = 0.0f;
  uint32_t faceCounter_ = 0;
};

}  // namespace engine
