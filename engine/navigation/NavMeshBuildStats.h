#pragma once

namespace engine {

/// What the last NavMeshSurface::BuildNavMesh did, to check that a rebuild stayed local.
struct NavMeshBuildStats {
  bool fullBuild =
      false;  ///< Every tile was rasterised anew (first build, new settings or bounds).
  int tilesRasterized = 0;   ///< Tile columns rasterised from source geometry.
  int tilesBuilt = 0;        ///< Navigation tiles (one per layer) rebuilt from the tile cache.
  int obstaclesAdded = 0;    ///< Tile-cache obstacles added.
  int obstaclesRemoved = 0;  ///< Tile-cache obstacles removed.
  int tileColumns = 0;       ///< Tile columns of the whole mesh.
};

}  // namespace engine
