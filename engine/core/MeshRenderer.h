#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// What an object looks like: the name of a procedural mesh, a colour, and the mesh's local
/// bounding box (so game code can measure a model without the renderer). `skinned` marks a
/// character's animated body.
class MeshRenderer final : public Component {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  std::string mesh;                    ///< Mesh name (its look, or a mesh of the renderer).
  Color color;                         ///< Tint multiplied with the mesh's own colours.
  glm::vec3 boundsCenter{0, 0.5f, 0};  ///< Local bounding box centre, units.
  glm::vec3 boundsSize{1.0f};          ///< Local bounding box size, units.
  bool skinned = false;                ///< An animated character body.
  bool castShadows = true;             ///< Whether it casts a shadow.

  /// Height of the world-space bounding box, units.
  float WorldHeight() const;
};

}  // namespace engine
