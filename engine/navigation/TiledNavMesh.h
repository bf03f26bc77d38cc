#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/ObstacleFootprint.h"
#include "engine/navigation/TileRasterizer.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
class dtQueryFilter;

namespace engine {

class LinearTileAllocator;

/// The built navigation data: a Detour tiled navigation mesh, the tile cache that keeps each
/// tile's rasterised layers so a tile can be rebuilt without rasterising again, and the
/// obstacles stamped onto those layers.
///
/// Obstacle changes are queued and applied by Flush(); the cache rebuilds only the tiles an
/// obstacle touches.
class TiledNavMesh {
 public:
  TiledNavMesh();
  ~TiledNavMesh();
  TiledNavMesh(const TiledNavMesh&) = delete;
  TiledNavMesh& operator=(const TiledNavMesh&) = delete;

  /// Sets up an empty mesh over `grid` for walkers of the given size (world units) with room
  /// for `maxObstacles` obstacles. False with `error` set when the grid is too large.
  bool Init(const TileGrid& grid, float agentHeight, float agentRadius, float agentClimb,
            int maxObstacles, std::string& error);

  const TileGrid& grid() const { return grid_; }
  dtNavMesh* navMesh() const { return navMesh_.get(); }
  /// The query object for this mesh's own searches (sample, path, ray).
  const dtNavMeshQuery* query() const { return query_.get(); }
  /// The filter every search uses: all walkable polygons.
  const dtQueryFilter& filter() const { return *filter_; }
  /// Compresses layers for the tile cache (stored as they are; see the source for why).
  dtTileCacheCompressor& compressor();
  int obstacleCapacity() const { return maxObstacles_; }

  /// Replaces the stored layers of tile column (tx, tz), taking ownership of `layers`, and
  /// removes its navigation tiles until BuildColumn rebuilds them. Obstacles stamped on the old
  /// layers do not apply to the new ones: remove and add them again.
  bool ReplaceColumn(int tx, int tz, std::vector<TileLayerData>& layers, std::string& error);
  /// Builds the navigation tiles of column (tx, tz) from its layers and the obstacles on them;
  /// with `skipBuilt`, only the layers not built since ClearBuilt.
  bool BuildColumn(int tx, int tz, bool skipBuilt, std::string& error);

  /// Queues an obstacle; its tiles are rebuilt by Flush. `ref` is 0 when it was not added.
  bool AddObstacle(const ObstacleFootprint& footprint, unsigned int& ref, std::string& error);
  /// Queues the removal of an obstacle; its tiles are rebuilt by Flush.
  bool RemoveObstacle(unsigned int ref, std::string& error);
  /// Applies every queued obstacle change, rebuilding the tiles they touch, until the cache is
  /// up to date.
  bool Flush(std::string& error);

  /// Forgets which layers were built.
  void ClearBuilt();
  /// Navigation tiles (one per layer) built since ClearBuilt.
  int tilesBuilt() const { return tilesBuilt_; }

 private:
  struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const;
  };
  struct TileCacheDeleter {
    void operator()(dtTileCache* p) const;
  };
  class RawCompressor;
  class WalkableFlags;

  void MarkBuilt(unsigned int tileRef);
  bool built(unsigned int tileRef) const;
  bool NoteTouched(const unsigned int* tiles, int count);

  TileGrid grid_;
  int maxObstacles_ = 0;
  std::unique_ptr<LinearTileAllocator> allocator_;
  std::unique_ptr<RawCompressor> compressor_;
  std::unique_ptr<WalkableFlags> flags_;
  std::unique_ptr<dtQueryFilter> filter_;
  std::unique_ptr<dtTileCache, TileCacheDeleter> tileCache_;
  std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;

  // What the queued requests will make the cache rebuild: it holds at most 64 requests and
  // 64 tiles per pass and drops tiles beyond that, so a queue that would outgrow either is
  // flushed first.
  int queuedRequests_ = 0;
  std::vector<unsigned int> queuedTiles_;
  std::vector<unsigned char> builtLayers_;  // by the cache's tile index
  int tilesBuilt_ = 0;
};

}  // namespace engine
