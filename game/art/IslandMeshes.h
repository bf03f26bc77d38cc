#pragma once

#include <span>
#include <string_view>

#include "engine/render/MeshData.h"

namespace island {

/// The island's low-poly meshes, made in code. Sizes are in world units at their natural size
/// (a character is 1.8 tall, a coconut 0.25, a palm about 4); every mesh has its origin at its
/// base centre and its front towards +z (a character walks along +z at yaw 0).
class IslandMeshes {
 public:
  /// One mesh kind: its debug name, how to make it and whether it throws a shadow.
  struct Entry {
    std::string_view name;        ///< debug name ("palm", "coconut_half", ...)
    engine::MeshData (*build)();  ///< makes the mesh
    bool castsShadow;             ///< false for flat ground pieces that only receive shadows
  };

  /// Height of the sea surface relative to the island's walkable top (y = 0).
  static constexpr float kSeaLevel = -0.25f;

  /// Every island mesh kind, in a fixed order (the order they are uploaded in).
  static std::span<const Entry> Catalog();

  /// Sandy island, radius about 10, flat walkable top at y = 0, wet beach edge sloping below
  /// kSeaLevel and a ring of shallow water; scale x and z to resize it.
  static engine::MeshData Island();
  /// Sea plane 400 x 400 at y = 0 with faint facets; place it at kSeaLevel.
  static engine::MeshData Sea();
  /// Ground spot: a rounded plate 1.6 wide with an inset panel, room for a bar or ring on top.
  static engine::MeshData Spot();
  /// Fill bar for a spot: 1 long in +x from its origin (scale x by the fill amount), 1 deep.
  static engine::MeshData SpotBar();
  /// Zone marking: a dashed flat ring of outer radius 1.
  static engine::MeshData Zone();
  /// Palm: curved segmented trunk and a crown of drooping leaves, about 4 tall.
  static engine::MeshData Palm();
  /// Whole coconut, 0.25 across.
  static engine::MeshData Coconut();
  /// Half coconut, cut face up, white flesh showing.
  static engine::MeshData CoconutHalf();
  /// Factory: hall with a sawtooth roof and chimney, a machine with a hopper in front, a basket.
  static engine::MeshData Factory();
  /// The basket that stands by a factory, on its own (0.8 across).
  static engine::MeshData Basket();
  /// Factory worker: overalls and a hard hat, arms forward at the machine, 1.7 tall.
  static engine::MeshData Worker();
  /// Gold nugget, a faceted chunk about 0.3 across.
  static engine::MeshData Nugget();
  /// Home: a small house with a gable roof, door, windows and chimney.
  static engine::MeshData Home();
  /// Castaways' hut: bamboo posts, a low floor and a layered thatched roof.
  static engine::MeshData Hut();
  /// Character standing (shirt takes the instance colour, skin and hair keep theirs).
  static engine::MeshData CharacterIdle();
  /// Character in mid-stride.
  static engine::MeshData CharacterRun();
  /// Character holding a stack in front with both arms.
  static engine::MeshData CharacterHold();
  /// Downward arrow marker 1 tall, its tip at the origin.
  static engine::MeshData MarkerArrow();
  /// Upright "MAX" plate, 1.3 wide.
  static engine::MeshData MarkerMax();
  /// A small flat piece of paper, white (tinted per piece).
  static engine::MeshData Confetti();
};

}  // namespace island
