/*
 * Keeps a Detour navigation mesh in step with a tile cache that holds the layers of each tile
 * column and the obstacles on them. Init comes first and creates cache, mesh and query.
 * ReplaceColumn then swaps a column's layers and BuildColumn turns them into navigation tiles.
 * Obstacle changes only queue requests in the cache until Flush runs its updates, and NoteTouched
 * mirrors that queue so it is flushed before it can overflow. Both build paths record finished
 * layers through MarkBuilt, which lets BuildColumn skip them.
 */
#include "engine/navigation/TiledNavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include <algorithm>
#include <cstring>

#include "engine/navigation/LinearTileAllocator.h"

namespace engine {
namespace {

// Polygons a walker may use carry this flag; the default query filter accepts any set flag.
constexpr unsigned short kWalkFlag = 0x01;
// Layers expected per tile column on average: open ground is mostly one level.
constexpr int kLayersPerColumn = 4;
// Most layers one column may hold (Recast's own limit).
constexpr int kMaxColumnLayers = 32;
// The tile cache's own limits per update pass (requests and tiles to rebuild).
constexpr int kMaxQueuedRequests = 64;
constexpr int kMaxQueuedTiles = 64;
// Size of the node pool for searches through query_. Detour ends a path search that uses it up
// with a partial path.
constexpr int kQueryNodes = 2048;
// Scratch for rebuilding one tile of 64 x 64 cells comes to well under this.
constexpr size_t kScratchBytes = 512 * 1024;

// Smallest number of bits whose power of two is at least n: 400 gives 9, since 256 is too few and
// 512 is enough; 1 gives 0.
int BitsFor(unsigned int n) {
  int bits = 0;
  while ((1u << bits) < n) ++bits;
  return bits;
}

}  // namespace

// Layers are a few kilobytes each and a level has a few dozen, so they are stored as they
// are: rebuilding a tile then costs no decompression, which matters more on a phone than the
// memory.
class TiledNavMesh::RawCompressor final : public dtTileCacheCompressor {
 public:
  // A plain copy never grows, so the input size is also the largest output size.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, bufferSize);
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, compressedSize);
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// The cache calls this for each tile it builds, before the navigation data is created. Polygons of
// another area get no flag, and because the query filter needs at least one included flag,
// searches never enter them.
class TiledNavMesh::WalkableFlags final : public dtTileCacheMeshProcess {
 public:
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i)
      polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkFlag : 0;
  }
};

// The deleters are defined here because the header only forward-declares the Detour types, and
// freeing them needs the full definitions.
void TiledNavMesh::NavMeshDeleter::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void TiledNavMesh::QueryDeleter::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
void TiledNavMesh::TileCacheDeleter::operator()(dtTileCache* p) const { dtFreeTileCache(p); }

TiledNavMesh::TiledNavMesh()
    : allocator_(std::make_unique<LinearTileAllocator>(kScratchBytes)),
      compressor_(std::make_unique<RawCompressor>()),
      flags_(std::make_unique<WalkableFlags>()),
      filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkFlag);
  filter_->setExcludeFlags(0);
}

// The query keeps a plain pointer to the mesh, so it is released before it. The cache likewise
// points to allocator_, compressor_ and flags_, which are members and outlive this body.
TiledNavMesh::~TiledNavMesh() {
  // The cache hands tiles to the mesh, so the mesh goes first.
  query_.reset();
  navMesh_.reset();
  tileCache_.reset();
}

dtTileCacheCompressor& TiledNavMesh::compressor() { return *compressor_; }

// Each step returns at its first failure, so cache, mesh and query all match the new grid only
// after a true return.
bool TiledNavMesh::Init(const TileGrid& grid, float agentHeight, float agentRadius,
                        float agentClimb, int maxObstacles, std::string& error) {
  grid_ = grid;
  const int columns = grid.tilesX * grid.tilesZ;
  if (columns <= 0) {
    error = "the navigation volume has no tiles";
    return false;
  }
  // This is a pool shared by the whole grid: one column may use more than kLayersPerColumn as long
  // as others use fewer.
  const int maxTiles = columns * kLayersPerColumn;
  // Polygon references are 32 bits: tile, polygon and a 10-bit generation share them.
  const int tileBits = BitsFor(static_cast<unsigned int>(maxTiles));
  // 14 bits are 16384 tiles, or 4096 columns at four layers each. Beyond that, fewer than 8 bits
  // would be left for the polygons of a tile.
  if (tileBits > 14) {
    error = "the navigation volume needs " + std::to_string(columns) +
            " tiles; raise tileSize or cellSize";
    return false;
  }
  // The two counts share 22 bits. A 10 x 10 grid asks for 400 tiles, which takes 9 bits and leaves
  // 13, or 8192 polygons per tile.
  const int polyBits = 22 - tileBits;

  dtTileCacheParams cacheParams{};
  cacheParams.orig[0] = grid.origin.x;
  cacheParams.orig[1] = grid.origin.y;
  cacheParams.orig[2] = grid.origin.z;
  cacheParams.cs = grid.cellSize;
  cacheParams.ch = grid.cellHeight;
  cacheParams.width = grid.tileSize;
  cacheParams.height = grid.tileSize;
  // These three are world units, unlike the cell counts of similar name in the grid.
  cacheParams.walkableHeight = agentHeight;
  cacheParams.walkableRadius = agentRadius;
  cacheParams.walkableClimb = agentClimb;
  cacheParams.maxSimplificationError = 1.3f;
  cacheParams.maxTiles = maxTiles;
  cacheParams.maxObstacles = maxObstacles;
  maxObstacles_ = maxObstacles;

  tileCache_.reset(dtAllocTileCache());
  if (!tileCache_ || dtStatusFailed(tileCache_->init(&cacheParams, allocator_.get(),
                                                     compressor_.get(), flags_.get()))) {
    error = "out of memory for the tile cache";
    return false;
  }

  dtNavMeshParams meshParams{};
  meshParams.orig[0] = grid.origin.x;
  meshParams.orig[1] = grid.origin.y;
  meshParams.orig[2] = grid.origin.z;
  // Must equal the width the layers were rasterised with, or tile coordinates in the cache and the
  // mesh would name different ground.
  meshParams.tileWidth = grid.tileWidth();
  meshParams.tileHeight = grid.tileWidth();
  meshParams.maxTiles = 1 << tileBits;
  meshParams.maxPolys = 1 << polyBits;
  navMesh_.reset(dtAllocNavMesh());
  if (!navMesh_ || dtStatusFailed(navMesh_->init(&meshParams))) {
    error = "out of memory for the navigation mesh";
    return false;
  }
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(navMesh_.get(), kQueryNodes))) {
    error = "out of memory for navigation queries";
    return false;
  }
  queuedTiles_.reserve(kMaxQueuedTiles);
  // One flag per cache slot, since a tile reference decodes to an index below maxTiles.
  builtLayers_.assign(maxTiles, 0);
  return true;
}

// The count goes up on every call, so a layer built twice since ClearBuilt counts twice, while its
// flag is simply set again.
void TiledNavMesh::MarkBuilt(unsigned int tileRef) {
  const unsigned int index = tileCache_->decodeTileIdTile(tileRef);
  if (index < builtLayers_.size()) builtLayers_[index] = 1;
  ++tilesBuilt_;
}

bool TiledNavMesh::built(unsigned int tileRef) const {
  const unsigned int index = tileCache_->decodeTileIdTile(tileRef);
  return index < builtLayers_.size() && builtLayers_[index] != 0;
}

void TiledNavMesh::ClearBuilt() {
  std::fill(builtLayers_.begin(), builtLayers_.end(), 0);
  tilesBuilt_ = 0;
}

// The old layers go first because the cache refuses a second layer at the same place. The mesh
// tiles go too: a new column with fewer layers would otherwise leave the old upper ones standing.
bool TiledNavMesh::ReplaceColumn(int tx, int tz, std::vector<TileLayerData>& layers,
                                 std::string& error) {
  dtCompressedTileRef cached[kMaxColumnLayers];
  const int cachedCount = tileCache_->getTilesAt(tx, tz, cached, kMaxColumnLayers);
  for (int i = 0; i < cachedCount; ++i) tileCache_->removeTile(cached[i], nullptr, nullptr);
  const dtMeshTile* tiles[kMaxColumnLayers];
  const int tileCount = navMesh_->getTilesAt(tx, tz, tiles, kMaxColumnLayers);
  for (int i = 0; i < tileCount; ++i)
    navMesh_->removeTile(navMesh_->getTileRef(tiles[i]), nullptr, nullptr);

  bool ok = true;
  for (TileLayerData& layer : layers) {
    dtCompressedTileRef ref = 0;
    // On success the cache owns the data and frees it with the tile. After the first failure no
    // further layer is added and the rest are freed here, so `layers` is used up either way.
    if (ok && dtStatusSucceed(
                  tileCache_->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, &ref)))
      continue;
    dtFree(layer.data);
    if (ok)
      error =
          "no room for the layers of tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
    ok = false;
  }
  layers.clear();
  return ok;
}

bool TiledNavMesh::BuildColumn(int tx, int tz, bool skipBuilt, std::string& error) {
  dtCompressedTileRef cached[kMaxColumnLayers];
  const int count = tileCache_->getTilesAt(tx, tz, cached, kMaxColumnLayers);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    if (skipBuilt && built(cached[i])) continue;
    // A failure does not stop the loop: the other layers are still built, and the first error is
    // the one reported.
    if (dtStatusFailed(tileCache_->buildNavMeshTile(cached[i], navMesh_.get())) && ok) {
      error = "could not build tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
      ok = false;
    }
    MarkBuilt(cached[i]);
  }
  return ok;
}

// Counts first and changes nothing on refusal, so the caller can flush and ask again. Tiles
// already queued cost nothing: with 62 queued, an obstacle touching 3 tiles fits if one is among
// them (64) but not if all are new (65).
bool TiledNavMesh::NoteTouched(const unsigned int* tiles, int count) {
  int fresh = 0;
  for (int i = 0; i < count; ++i)
    if (std::find(queuedTiles_.begin(), queuedTiles_.end(), tiles[i]) == queuedTiles_.end())
      ++fresh;
  if (queuedRequests_ + 1 > kMaxQueuedRequests ||
      static_cast<int>(queuedTiles_.size()) + fresh > kMaxQueuedTiles)
    return false;
  for (int i = 0; i < count; ++i)
    if (std::find(queuedTiles_.begin(), queuedTiles_.end(), tiles[i]) == queuedTiles_.end())
      queuedTiles_.push_back(tiles[i]);
  ++queuedRequests_;
  return true;
}

bool TiledNavMesh::AddObstacle(const ObstacleFootprint& f, unsigned int& ref, std::string& error) {
  ref = 0;
  glm::vec3 lo, hi;
  f.Bounds(lo, hi);
  // The same search the cache makes when it takes the request, so the budget is exact.
  dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
  int touchedCount = 0;
  tileCache_->queryTiles(&lo.x, &hi.x, touched, &touchedCount, DT_MAX_TOUCHED_TILES);
  if (!NoteTouched(touched, touchedCount)) {
    if (!Flush(error)) return false;
    // Cannot fail now: the queue is empty and one obstacle touches at most DT_MAX_TOUCHED_TILES
    // tiles, far below the limit.
    NoteTouched(touched, touchedCount);
  }
  dtStatus status = DT_FAILURE;
  switch (f.kind) {
    case ObstacleFootprint::Kind::Cylinder:
      status = tileCache_->addObstacle(&f.center.x, f.radius, f.height, &ref);
      break;
    case ObstacleFootprint::Kind::Box:
      status = tileCache_->addBoxObstacle(&lo.x, &hi.x, &ref);
      break;
    case ObstacleFootprint::Kind::TurnedBox:
      status = tileCache_->addBoxObstacle(&f.center.x, &f.halfExtents.x, f.yaw, &ref);
      break;
  }
  // The request queue was given room above, so a refusal here means that every obstacle slot is
  // taken.
  if (dtStatusFailed(status)) {
    ref = 0;
    error = "no room for more than " + std::to_string(maxObstacles_) + " obstacles";
    return false;
  }
  return true;
}

bool TiledNavMesh::RemoveObstacle(unsigned int ref, std::string& error) {
  const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(ref);
  // Removing an obstacle that is unknown, already gone or on its way out counts as success, so a
  // repeated call does no harm and queues nothing.
  if (!ob || ob->state == DT_OBSTACLE_EMPTY || ob->state == DT_OBSTACLE_REMOVING) return true;
  dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
  const int touchedCount = ob->ntouched;
  std::copy(ob->touched, ob->touched + touchedCount, touched);
  if (!NoteTouched(touched, touchedCount)) {
    if (!Flush(error)) return false;
    NoteTouched(touched, touchedCount);
  }
  if (dtStatusFailed(tileCache_->removeObstacle(ref))) {
    error = "could not remove an obstacle";
    return false;
  }
  return true;
}

// Failed updates do not end the loop, so the remaining requests are still worked off and the first
// error is kept. With nothing queued, the first update already reports the cache as up to date.
bool TiledNavMesh::Flush(std::string& error) {
  bool ok = true;
  bool upToDate = false;
  // Each pass rebuilds one tile; the queue never holds more than a few dozen.
  for (int pass = 0; !upToDate; ++pass) {
    const dtStatus status = tileCache_->update(0, navMesh_.get(), &upToDate);
    if (dtStatusFailed(status) && ok) {
      error = "could not rebuild a tile under an obstacle";
      ok = false;
    }
    // Guards against looping forever: 4 * 64 + 64 = 320 passes is well above what a full queue
    // needs at one tile per pass.
    if (pass > 4 * kMaxQueuedTiles + kMaxQueuedRequests) {
      error = "the tile cache did not settle";
      ok = false;
      break;
    }
  }
  // A column may have been replaced after its tiles were queued; such references no longer resolve
  // and are not counted as built.
  for (unsigned int ref : queuedTiles_)
    if (tileCache_->getTileByRef(ref)) MarkBuilt(ref);
  queuedTiles_.clear();
  queuedRequests_ = 0;
  return ok;
}

}  // namespace engine
