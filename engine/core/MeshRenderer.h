#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Material.h"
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
  /// Whether it fades (where it covers them) while it stands between the camera and a
  /// renderer kept in view.
  bool fadesWhenHiding = false;
  /// Whether the camera sees it through renderers that fade when hiding (a renderer kept in
  /// view never fades itself).
  bool keepInView = false;
  /// Name of a material in the scene's MaterialLibrary ("" for none); its colour multiplies
  /// `color`. Resolved when the renderer is created, so clones share their original's look.
  std::string material;

  /// The material in use (nullptr: none, or a name the library does not know).
  const std::shared_ptr<const Material>& sharedMaterial() const { return sharedMaterial_; }
  /// Switches this renderer to `m` (nullptr: none) and remembers its name for clones.
  void SetMaterial(std::shared_ptr<const Material> m);
  /// The tint drawn: `color` times the material's colour.
  Color DrawnColor() const;

  /// Height of the world-space bounding box, units.
  float WorldHeight() const;

 protected:
  void OnCreate() override;

 private:
  std::shared_ptr<const Material> sharedMaterial_;
};

}  // namespace engine
