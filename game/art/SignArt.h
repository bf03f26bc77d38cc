#pragma once

#include <span>

#include "game/art/IslandMeshes.h"

namespace engine {
class SceneMeshTable;
}

namespace island {

/// Ground signs in front of the upgrade zones, so a player knows what a zone does before
/// walking in: a flat plate (tinted in the zone's colour) with a white icon on its left half,
/// its word drawn beside it as a label. 3.2 wide along x, 1 deep, origin at its centre.
class SignArt {
 public:
  static std::span<const IslandMeshes::Entry> Catalog();
  /// The looks of "zone_sign_manager", "zone_sign_hr" and "guide_arrow".
  static void AddLooks(engine::SceneMeshTable& looks);

  /// Plate with an upward arrow: upgrades.
  static engine::MeshData UpgradeSign();
  /// Plate with a person: hiring helpers.
  static engine::MeshData HireSign();
  /// The new player's guide: a flat arrow on the sand pointing along +z, 1.5 long.
  static engine::MeshData GuideArrow();
};

}  // namespace island
