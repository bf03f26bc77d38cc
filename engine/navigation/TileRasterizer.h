#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

struct dtTileCacheCompressor;

namespace engine {

struct SourceGeometry;

/// One compressed tile-cache layer, allocated with Detour's allocator; whoever takes it frees it.
struct TileLayerData {
  unsigned char* data = nullptr;
  int size = 0;
};

/// The grid that tiles are rasterised on, in cells and world units.
struct TileGrid {
  glm::vec3 origin{0.0f};  ///< Corner of tile (0, 0) and the bottom of the volume, world units.
  float top = 0;           ///< Top of the built volume, world units.
  float cellSize = 0;      ///< Units.
  float cellHeight = 0;    ///< Units.
  int tileSize = 0;        ///< Cells per tile side.
  int tilesX = 0;          ///< Tiles along x.
  int tilesZ = 0;          ///< Tiles along z.
  int walkableHeight = 0;  ///< Headroom, cells.
  int walkableClimb = 0;   ///< Step height, cells.
  int walkableRadius = 0;  ///< Erosion from edges, cells.

  float tileWidth() const { return tileSize * cellSize; }
  /// Cells of neighbouring tiles rasterised around a tile so its edges match theirs.
  int borderSize() const { return walkableRadius + 3; }
  /// The tiles a world box overlaps in x and z, clamped to the grid; false when none.
  bool TileRange(const glm::vec3& min, const glm::vec3& max, int& x0, int& z0, int& x1,
                 int& z1) const;

  bool operator==(const TileGrid&) const = default;
};

/// The Recast stage of the build: the triangles over one tile are rasterised into a voxel
/// heightfield, filtered for headroom, steps and ledges, eroded by the walker's radius and cut
/// into the layers that the tile cache stores.
class TileRasterizer {
 public:
  /// Rasterises tile (tx, tz) from `sources` into the empty `out`, one entry per layer (none
  /// where nothing is walkable). False with `error` set when Recast runs out of memory.
  bool Rasterize(const TileGrid& grid, int tx, int tz,
                 const std::vector<const SourceGeometry*>& sources,
                 dtTileCacheCompressor& compressor, std::vector<TileLayerData>& out,
                 std::string& error);

 private:
  std::vector<int> triangles_;  // the triangles of one source that reach the tile
  std::vector<unsigned char> areas_;
};

}  // namespace engine
