#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A piece of the world that a navigation mesh is built from: walkable ground to be rasterised,
/// or an obstacle that carves its footprint out of the ground (a building).
///
/// Walkable sources follow their object's whole placement (position, rotation and scale).
/// Obstacles follow only its position and heading: their sizes are world units, so a building
/// that pops in from scale 0 carves its full footprint from the start.
/// Box and cylinder obstacles become tile-cache obstacles, so adding, moving or removing one
/// rebuilds only the tiles under it; mesh obstacles are rasterised as solid, unwalkable geometry.
class NavMeshSource final : public Component {
 public:
  static constexpr const char* kTypeName = "NavMeshSource";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  /// The source's shape; scene files write "box", "cylinder" or "mesh".
  enum class Shape {
    Box,       ///< A box of `size` around `center`.
    Cylinder,  ///< An upright cylinder of `radius` and `height` around `center`.
    Mesh,      ///< Triangles of `vertices` and `indices`.
  };
  /// What the source is to walkers; scene files write "walkable" or "obstacle".
  enum class Area {
    Walkable,  ///< Ground: its upward faces no steeper than the surface's slope are walked on.
    Obstacle,  ///< Not walkable: carves its footprint out of the ground.
  };

  Shape shape = Shape::Box;    ///< Which of the shape fields below are used.
  Area area = Area::Walkable;  ///< Ground or obstacle.
  glm::vec3 center{0.0f};  ///< Centre of the box or cylinder in the object's local space, units.
  glm::vec3 size{1.0f};    ///< Box width, height and depth, units.
  float radius = 0.5f;     ///< Cylinder radius, units.
  float height = 1.0f;     ///< Cylinder height, units.
  std::vector<float>
      vertices;  ///< Mesh vertices in the object's local space, x y z per vertex, units.
  /// Mesh triangles, three vertex indices each, wound clockwise seen from the walkable side.
  std::vector<int> indices;

  /// Why this source cannot be used, naming the field; empty when it can.
  std::string Validate() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string unknownShape_;  // a shape name from a scene file that is none of ours
  std::string unknownArea_;
  bool badIndex_ = false;  // an index from a scene file that is not a whole number >= 0
};

}  // namespace engine
