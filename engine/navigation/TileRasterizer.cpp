/*
 * Turns the world-space triangles over one tile into the compressed layers a tile cache stores.
 * Rasterize runs the Recast steps in a fixed order: voxelise, filter, compact, erode, split into
 * layers, pack. It works on the tile plus a border of neighbouring cells, which is dropped when
 * the layers are cut, so tiles built separately agree along shared edges. The intermediate Recast
 * objects are freed on every return path, while the packed layers pass to the caller.
 */
#include "engine/navigation/TileRasterizer.h"

#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/navigation/SourceGeometry.h"

namespace engine {
namespace {

// Recast objects come from its own allocator, so each needs the matching free function instead of
// delete.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

std::string TileName(int tx, int tz) {
  return "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
}

}  // namespace

// Rounding with floor keeps positions below the origin out of tile 0 until the clamp. With origin
// 0, width 10 and 4 tiles, a box from -5 to 12 gives -1, clamped to 0, and 1. A box from -8 to -2
// gives x0 = 0 and x1 = -1, and that crossed range returns false.
bool TileGrid::TileRange(const glm::vec3& min, const glm::vec3& max, int& x0, int& z0, int& x1,
                         int& z1) const {
  const float w = tileWidth();
  x0 = std::max(0, static_cast<int>(std::floor((min.x - origin.x) / w)));
  z0 = std::max(0, static_cast<int>(std::floor((min.z - origin.z) / w)));
  x1 = std::min(tilesX - 1, static_cast<int>(std::floor((max.x - origin.x) / w)));
  z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((max.z - origin.z) / w)));
  return x0 <= x1 && z0 <= z1;
}

bool TileRasterizer::Rasterize(const TileGrid& grid, int tx, int tz,
                               const std::vector<const SourceGeometry*>& sources,
                               dtTileCacheCompressor& compressor, std::vector<TileLayerData>& out,
                               std::string& error) {
  rcContext context(false);
  const int border = grid.borderSize();
  const float tileWidth = grid.tileWidth();
  const float pad = border * grid.cellSize;
  // With 64 cells of 0.25 and a walkable radius of 2, the border is 5 cells and pad is 1.25: tile
  // 1 spans 16 to 32 from the origin but is rasterised from 14.75 to 33.25, the 74 cells of
  // `side`.
  float bmin[3] = {grid.origin.x + tx * tileWidth - pad, grid.origin.y,
                   grid.origin.z + tz * tileWidth - pad};
  float bmax[3] = {grid.origin.x + (tx + 1) * tileWidth + pad, grid.top,
                   grid.origin.z + (tz + 1) * tileWidth + pad};
  const int side = grid.tileSize + 2 * border;

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, side, side, bmin, bmax, grid.cellSize,
                                     grid.cellHeight)) {
    error = "out of memory for the heightfield of " + TileName(tx, tz);
    return false;
  }

  for (const SourceGeometry* g : sources) {
    if (g->boundsMax.x < bmin[0] || g->boundsMin.x > bmax[0] || g->boundsMax.z < bmin[2] ||
        g->boundsMin.z > bmax[2])
      continue;
    // Only the triangles that reach this tile: a large ground mesh is rasterised once per tile
    // it covers, not once per tile of the level.
    triangles_.clear();
    areas_.clear();
    const int count = g->triangleCount();
    for (int t = 0; t < count; ++t) {
      // The indices keep pointing into the source's whole vertex array, so the kept triangles need
      // no renumbering.
      const int* tri = &g->triangles[3 * t];
      float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
      for (int k = 0; k < 3; ++k) {
        const float* v = &g->vertices[3 * tri[k]];
        lo[0] = std::min(lo[0], v[0]);
        hi[0] = std::max(hi[0], v[0]);
        lo[1] = std::min(lo[1], v[2]);
        hi[1] = std::max(hi[1], v[2]);
      }
      if (hi[0] < bmin[0] || lo[0] > bmax[0] || hi[1] < bmin[2] || lo[1] > bmax[2]) continue;
      triangles_.insert(triangles_.end(), tri, tri + 3);
      areas_.push_back(g->areas[t]);
    }
    if (areas_.empty()) continue;
    if (!rcRasterizeTriangles(&context, g->vertices.data(), g->vertexCount(), triangles_.data(),
                              areas_.data(), static_cast<int>(areas_.size()), *solid,
                              grid.walkableClimb)) {
      error = "out of memory rasterising " + TileName(tx, tz);
      return false;
    }
  }

  // Steps a walker can take stay walkable; ledges and spans without headroom do not.
  rcFilterLowHangingWalkableObstacles(&context, grid.walkableClimb, *solid);
  // Must follow the filter above, which can turn spans walkable; this one and the next only take
  // walkability away, so nothing restores a rejected span.
  rcFilterLedgeSpans(&context, grid.walkableHeight, grid.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, grid.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&context, grid.walkableHeight, grid.walkableClimb,
                                             *solid, *compact)) {
    error = "out of memory compacting " + TileName(tx, tz);
    return false;
  }
  solid.reset();
  // Erosion relies on the border: an obstacle just across the tile edge still takes its margin out
  // of this tile.
  if (!rcErodeWalkableArea(&context, grid.walkableRadius, *compact)) {
    error = "out of memory eroding " + TileName(tx, tz);
    return false;
  }

  std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> layers(rcAllocHeightfieldLayerSet());
  // This cuts the border off. A tile without walkable cells yields zero layers, and the call
  // succeeds with `out` empty.
  if (!layers ||
      !rcBuildHeightfieldLayers(&context, *compact, border, grid.walkableHeight, *layers)) {
    error = "could not cut " + TileName(tx, tz) + " into layers";
    return false;
  }

  for (int i = 0; i < layers->nlayers; ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // Detour's tile y is the world z axis here, as are miny, maxy and height below.
    header.ty = tz;
    header.tlayer = i;
    rcVcopy(header.bmin, layer.bmin);
    rcVcopy(header.bmax, layer.bmax);
    // Sizes are stored in one byte, so tileSize has to stay at or below 255.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    TileLayerData data;
    const dtStatus status = dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                  layer.cons, &data.data, &data.size);
    if (dtStatusFailed(status)) {
      // Frees everything in `out`, which is why it must arrive empty: each entry is taken for a
      // layer packed earlier in this loop.
      for (TileLayerData& d : out) dtFree(d.data);
      out.clear();
      error = "could not store layer " + std::to_string(i) + " of " + TileName(tx, tz);
      return false;
    }
    out.push_back(data);
  }
  return true;
}

}  // namespace engine
