/*
 * Builds a tiled navigation mesh from the scene's sources, keeps it current and answers queries on
 * it. BuildNavMesh compares the live sources with the records of the last build and gathers
 * changed ground as dirty boxes and outdated obstacles as stale ids. It then either makes a new
 * mesh or patches the tiles concerned. The records, the settings last built with and the mesh must
 * agree for a patch to be valid; needsFullBuild_ is set when a failed build may have broken that.
 * Queries read only the finished mesh and fail when there is none.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/navigation/TiledNavMesh.h"

namespace engine {
namespace {

// How far from the mesh the ends of a route or ray may be and still count as on it, units.
constexpr float kEndSearch[3] = {2.0f, 4.0f, 2.0f};
// Sizes arrays on the stack. A route through more polygons is cut short, and CalculatePath then
// reports it as Partial because its last polygon is not the destination's.
constexpr int kMaxRoutePolys = 1024;
constexpr int kMaxRouteCorners = 256;
// Tile-cache obstacle ids hold 16 bits.
constexpr int kMostObstacles = 65535;

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

// Constructor and destructor are defined here, where TiledNavMesh is a complete type, as
// destroying mesh_ requires.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::Describe(FieldVisitor& v) { settings.Describe(v); }

// Null until a build succeeds and after RemoveData. A full build replaces the mesh object, so a
// pointer kept from before it dangles.
dtNavMesh* NavMeshSurface::navMesh() const { return mesh_ ? mesh_->navMesh() : nullptr; }

// OnDisable keeps mesh_, so a surface that is enabled again announces its old mesh without a
// rebuild. This also covers a mesh built while the surface was not live.
void NavMeshSurface::OnEnable() {
  if (mesh_) scene().Service<NavigationWorld>().OnSurfaceBuilt(*this, true);
}

void NavMeshSurface::OnDisable() {
  if (NavigationWorld* w = scene().FindService<NavigationWorld>()) w->ReleaseSurface(*this);
}

void NavMeshSurface::OnDestroy() {
  if (NavigationWorld* w = scene().FindService<NavigationWorld>()) w->ReleaseSurface(*this);
  mesh_.reset();
}

// The records stay, but with mesh_ null the next BuildNavMesh refreshes each valid source and
// makes a full build. The surface is released before the mesh is freed.
void NavMeshSurface::RemoveData() {
  if (NavigationWorld* w = scene().FindService<NavigationWorld>()) w->ReleaseSurface(*this);
  mesh_.reset();
}

// lastError_ holds only the latest message of a build; earlier ones are found in the log.
void NavMeshSurface::Report(const std::string& message) {
  lastError_ = message;
  LogError("navigation: " + message);
}

// Counts pieces, not sources: one obstacle may be split into several footprints, and each takes
// its own tile-cache obstacle.
int NavMeshSurface::FootprintCount() const {
  int n = 0;
  for (const SourceRecord& r : records_) n += static_cast<int>(r.footprints.size());
  return n;
}

// --- Building --------------------------------------------------------------------------------

bool NavMeshSurface::BuildNavMesh() {
  stats_ = {};
  lastError_.clear();
  // Checked before any record is touched, so bad settings leave the previous mesh and its records
  // as they were.
  const std::string problem = settings.Validate();
  if (!problem.empty()) {
    Report("NavMeshSurface on '" + gameObject().path() + "': " + problem);
    return false;
  }
  // New settings change every source's footprint and slope test, and need a full build anyway.
  const bool resettle = !mesh_ || !(settings == builtSettings_);

  bool ok = true;
  scene().Service<NavigationWorld>().CollectSources(live_);
  // Records still unseen after the loop belong to sources that are gone. Their ground is marked
  // dirty and their obstacles stale before they are erased, since the erased record is the only
  // place that knows them.
  for (SourceRecord& r : records_) r.seen = false;
  std::vector<Box> dirty;
  std::vector<unsigned int> stale;
  for (NavMeshSource* source : live_) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [&](const SourceRecord& r) { return r.id == source->id(); });
    const std::string bad = source->Validate();
    if (!bad.empty()) {
      Report("NavMeshSource on '" + source->gameObject().path() + "': " + bad);
      ok = false;
      if (it != records_.end()) it->seen = true;  // stays as it was last built
      continue;
    }
    bool fresh = false;
    if (it == records_.end()) {
      records_.emplace_back();
      // Taken again because emplace_back may move the records and invalidate the iterator.
      it = records_.end() - 1;
      it->id = source->id();
      fresh = true;
    }
    it->seen = true;
    Refresh(*it, *source, fresh || resettle, dirty, stale);
  }
  for (const SourceRecord& r : records_) {
    if (r.seen) continue;
    if (r.rasterised) dirty.push_back({r.geometry.boundsMin, r.geometry.boundsMax});
    stale.insert(stale.end(), r.obstacles.begin(), r.obstacles.end());
  }
  records_.erase(std::remove_if(records_.begin(), records_.end(),
                                [](const SourceRecord& r) { return !r.seen; }),
                 records_.end());

  TileGrid grid;
  // Has to follow the refresh, as automatic bounds are computed from the geometry now in the
  // records.
  if (!MakeGrid(grid)) {
    Report("NavMeshSurface on '" + gameObject().path() +
           "': no walkable NavMeshSource is live, so there is no mesh");
    RemoveData();
    return false;
  }
  // resettle is true when there is no mesh, so the tests after it can use mesh_. A patch needs the
  // same grid: ground that grows the automatic bounds shifts tile borders and so forces a full
  // build. So do more footprints than the cache was sized for.
  const bool full = resettle || needsFullBuild_ || !(grid == mesh_->grid()) ||
                    FootprintCount() > mesh_->obstacleCapacity();
  if (!(full ? FullBuild(grid) : UpdateBuild(dirty, stale))) ok = false;
  // Runs after a failed build as well, because a former or partly updated mesh may still be in
  // use.
  MeasureHeightBias();
  return ok;
}

void NavMeshSurface::MeasureHeightBias() {
  // A few points inside the walkable ground's own triangles, compared with the mesh straight
  // above them. Points under a building (a hole in the mesh) find the mesh beside them and
  // are left out; the median ignores the odd point on a slope or a step.
  constexpr size_t kMaxSamples = 128;
  constexpr float kWeights[4][3] = {{1.0f / 3, 1.0f / 3, 1.0f / 3},
                                    {2.0f / 3, 1.0f / 6, 1.0f / 6},
                                    {1.0f / 6, 2.0f / 3, 1.0f / 6},
                                    {1.0f / 6, 1.0f / 6, 2.0f / 3}};
  biasSamples_.clear();
  if (!mesh_) {
    heightBias_ = 0.0f;
    return;
  }
  // Uses the settings the mesh was built with, which differ from `settings` if a full build has
  // just failed. The defaults give 0.4 + 2 * 0.1 = 0.6 units.
  const float reach = builtSettings_.agentMaxClimb + 2.0f * builtSettings_.cellHeight;
  for (const SourceRecord& r : records_) {
    if (!r.rasterised) continue;
    const SourceGeometry& g = r.geometry;
    for (int t = 0; t < g.triangleCount() && biasSamples_.size() < kMaxSamples; ++t) {
      if (g.areas[t] == 0) continue;  // solid, not walked on
      const int* tri = &g.triangles[3 * t];
      for (const auto& w : kWeights) {
        glm::vec3 p(0.0f);
        for (int k = 0; k < 3; ++k) {
          const float* v = &g.vertices[3 * tri[k]];
          p += w[k] * glm::vec3(v[0], v[1], v[2]);
        }
        NavMeshHit hit;
        if (!SamplePosition(p, reach, hit)) continue;
        // Accepts only a point straight above or below p. A nearest point that moved sideways lies
        // on other ground and would distort the height difference.
        if (std::abs(hit.position.x - p.x) > 1e-3f || std::abs(hit.position.z - p.z) > 1e-3f)
          continue;
        // Positive when the mesh lies above the source's ground.
        biasSamples_.push_back(hit.position.y - p.y);
      }
    }
  }
  if (biasSamples_.empty()) {
    heightBias_ = 0.0f;
    return;
  }
  // Only the middle element has to be in place, so a partial sort is enough. Of 0.05, 0.05, 0.05,
  // 0.06 and 0.9 it picks 0.05, where the mean would be 0.22. An even count takes the upper of the
  // two middle values.
  auto middle = biasSamples_.begin() + static_cast<std::ptrdiff_t>(biasSamples_.size() / 2);
  std::nth_element(biasSamples_.begin(), middle, biasSamples_.end());
  heightBias_ = *middle;
}

// Brings one record in line with its source and notes what the mesh must redo. A source is either
// rasterised or held as footprints, and switching between the two drops what the other form left
// behind. The old bounds go into `dirty` before they are overwritten and the new ones after:
// ground moved from x 0..10 to x 20..30 dirties both places, or the old spot would stay walkable.
void NavMeshSurface::Refresh(SourceRecord& r, const NavMeshSource& s, bool force,
                             std::vector<Box>& dirty, std::vector<unsigned int>& stale) {
  const Transform& t = s.transform();
  const bool rasterised =
      s.area == NavMeshSource::Area::Walkable || s.shape == NavMeshSource::Shape::Mesh;
  if (rasterised) {
    // Ground follows its object's scale; a mesh obstacle, like every obstacle, does not.
    const glm::mat4 placement =
        s.area == NavMeshSource::Area::Walkable
            ? t.localToWorldMatrix()
            : glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The slope limit also shapes the geometry but is not compared here, because changed settings
    // arrive as `force`.
    const bool same = !force && r.rasterised && r.shape == s.shape && r.area == s.area &&
                      r.center == s.center && r.size == s.size && r.radius == s.radius &&
                      r.height == s.height && r.placement == placement &&
                      r.vertices == s.vertices && r.indices == s.indices;
    if (same) return;
    if (r.rasterised) dirty.push_back({r.geometry.boundsMin, r.geometry.boundsMax});
    stale.insert(stale.end(), r.obstacles.begin(), r.obstacles.end());
    r.obstacles.clear();
    r.footprints.clear();
    r.needsObstacles = false;
    r.rasterised = true;
    r.shape = s.shape;
    r.area = s.area;
    r.center = s.center;
    r.size = s.size;
    r.radius = s.radius;
    r.height = s.height;
    r.vertices = s.vertices;
    r.indices = s.indices;
    r.placement = placement;
    r.geometry.Build(s, placement, settings.agentMaxSlope);
    dirty.push_back({r.geometry.boundsMin, r.geometry.boundsMax});
    return;
  }
  footprints_.clear();
  ObstacleFootprint::FromSource(s, t, settings.agentRadius, settings.agentMaxClimb,
                                settings.tileSize * settings.cellSize, footprints_);
  // Compares the resulting pieces, not the source's fields, so a change that leaves them equal
  // costs no rebuild. A record that was rasterised goes on regardless, since its old geometry has
  // to be removed.
  if (!force && !r.rasterised && footprints_ == r.footprints) return;
  if (r.rasterised) dirty.push_back({r.geometry.boundsMin, r.geometry.boundsMax});
  r.rasterised = false;
  r.geometry = {};
  stale.insert(stale.end(), r.obstacles.begin(), r.obstacles.end());
  r.obstacles.clear();
  r.footprints = footprints_;
  // The new ids come later: UpdateBuild or FullBuild adds the footprints to the cache once the
  // layers are in place.
  r.needsObstacles = true;
}

// Only walkable ground sets automatic bounds, so an obstacle beyond the ground does not enlarge
// the grid. Without any walkable record it fails, even if the bounds are set by hand.
bool NavMeshSurface::MakeGrid(TileGrid& grid) {
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  bool any = false;
  for (const SourceRecord& r : records_) {
    if (!r.rasterised || r.area != NavMeshSource::Area::Walkable) continue;
    lo = glm::min(lo, r.geometry.boundsMin);
    hi = glm::max(hi, r.geometry.boundsMax);
    any = true;
  }
  if (!any) return false;
  if (settings.automaticBounds) {
    // Room below the ground for a step and above it for a walker's headroom.
    lo.y -= settings.agentMaxClimb + settings.cellHeight;
    hi.y += settings.agentHeight + settings.cellHeight;
  } else {
    lo = settings.boundsCenter - settings.boundsSize * 0.5f;
    hi = settings.boundsCenter + settings.boundsSize * 0.5f;
  }
  grid.origin = lo;
  grid.top = hi.y;
  grid.cellSize = settings.cellSize;
  grid.cellHeight = settings.cellHeight;
  grid.tileSize = settings.tileSize;
  const float width = grid.tileWidth();
  // Rounded up so the last tile covers the remainder: 30 units at a tile width of 12.8 is 2.34, so
  // 3 tiles. At least one tile is made even for an extent of 0.
  grid.tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / width)));
  grid.tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / width)));
  // Each rounding favours the walker's clearance: headroom and radius go up, the climb goes down.
  // A radius of 0.5 with cells of 0.2 is 2.5, so 3 cells; a climb of 0.45 with cells of 0.1
  // becomes 4.
  grid.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / settings.cellHeight));
  grid.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / settings.cellHeight));
  grid.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize));
  return true;
}

// The pointers lead into records_, so the list holds only until records_ changes. Both kinds of
// build collect it anew just before rasterising.
void NavMeshSurface::CollectTileSources() {
  // Ground first, obstacles after: where an obstacle sits on the ground, Recast keeps the
  // walkable flag of whichever span came first when their tops meet, and the obstacle's top
  // must stay solid.
  tileSources_.clear();
  for (const SourceRecord& r : records_)
    if (r.rasterised && r.area == NavMeshSource::Area::Walkable)
      tileSources_.push_back(&r.geometry);
  for (const SourceRecord& r : records_)
    if (r.rasterised && r.area != NavMeshSource::Area::Walkable)
      tileSources_.push_back(&r.geometry);
}

// Replaces the stored layers of one tile column. The navigation tiles are not built here; that
// follows once the obstacles are in. A failure is reported and leaves the caller free to go on
// with the other columns.
bool NavMeshSurface::Rasterize(TiledNavMesh& mesh, int tx, int tz) {
  std::vector<TileLayerData> layers;
  std::string error;
  if (!rasterizer_.Rasterize(mesh.grid(), tx, tz, tileSources_, mesh.compressor(), layers, error) ||
      !mesh.ReplaceColumn(tx, tz, layers, error)) {
    Report("NavMeshSurface on '" + gameObject().path() + "': " + error);
    return false;
  }
  ++stats_.tilesRasterized;
  return true;
}

// Makes a whole new mesh in a fixed order: layers, obstacles, remaining tiles, then the swap. Once
// Init has succeeded, a failed column or obstacle does not stop the work; the mesh is put to use
// without it and the next build is a full one again.
bool NavMeshSurface::FullBuild(const TileGrid& grid) {
  const int footprints = FootprintCount();
  if (footprints > kMostObstacles) {
    Report("NavMeshSurface on '" + gameObject().path() + "': " + std::to_string(footprints) +
           " obstacle pieces, more than the tile cache holds");
    return false;
  }
  // Leaves room for at least twice the present pieces where the id limit allows, so later
  // obstacles can be patched in. 300 pieces give 1024; 40000 reach 65536 and are cut to 65535.
  int capacity = 256;
  while (capacity < 2 * footprints && capacity < kMostObstacles) capacity *= 2;
  capacity = std::min(capacity, kMostObstacles);

  // Built aside, so a build that cannot be made leaves the previous mesh in use.
  auto fresh = std::make_unique<TiledNavMesh>();
  std::string error;
  if (!fresh->Init(grid, settings.agentHeight, settings.agentRadius, settings.agentMaxClimb,
                   capacity, error)) {
    Report("NavMeshSurface on '" + gameObject().path() + "': " + error);
    // The records already describe the new state while mesh_ still shows the old one, so a patch
    // would miss these changes.
    needsFullBuild_ = true;
    return false;
  }
  bool ok = true;
  CollectTileSources();
  // Rasterize stands before `&& ok`, so the remaining columns are still done after one has failed.
  for (int tz = 0; tz < grid.tilesZ; ++tz)
    for (int tx = 0; tx < grid.tilesX; ++tx) ok = Rasterize(*fresh, tx, tz) && ok;

  // Obstacles go on once every layer is stored: the cache stamps an obstacle only onto the
  // tiles present when it takes it.
  std::vector<std::vector<unsigned int>> refs(records_.size());
  // The new ids wait in refs, matched by record index, because the records' own ids still belong
  // to the old mesh until the swap.
  for (size_t i = 0; i < records_.size(); ++i) {
    for (const ObstacleFootprint& f : records_[i].footprints) {
      unsigned int ref = 0;
      if (!fresh->AddObstacle(f, ref, error)) {
        Report("NavMeshSurface on '" + gameObject().path() + "': " + error);
        ok = false;
        continue;
      }
      refs[i].push_back(ref);
      ++stats_.obstaclesAdded;
    }
  }
  if (!fresh->Flush(error)) {
    Report("NavMeshSurface on '" + gameObject().path() + "': " + error);
    ok = false;
  }
  // The cache built the tiles under obstacles; the rest are built here, once each.
  for (int tz = 0; tz < grid.tilesZ; ++tz) {
    for (int tx = 0; tx < grid.tilesX; ++tx) {
      if (!fresh->BuildColumn(tx, tz, true, error)) {
        Report("NavMeshSurface on '" + gameObject().path() + "': " + error);
        ok = false;
      }
    }
  }

  NavigationWorld& world = scene().Service<NavigationWorld>();
  // Comes before the assignment that frees the old mesh, the same order as in RemoveData and
  // OnDestroy.
  world.ReleaseSurface(*this);
  mesh_ = std::move(fresh);
  for (size_t i = 0; i < records_.size(); ++i) {
    records_[i].obstacles = std::move(refs[i]);
    records_[i].needsObstacles = false;
  }
  builtSettings_ = settings;
  needsFullBuild_ = !ok;
  stats_.fullBuild = true;
  stats_.tilesBuilt = mesh_->tilesBuilt();
  stats_.tileColumns = grid.tilesX * grid.tilesZ;
  // A surface that is not live keeps its mesh unannounced until OnEnable.
  if (isLive()) world.OnSurfaceBuilt(*this, true);
  return ok;
}

// Patches the mesh in place and needs an existing mesh with an unchanged grid. Outdated obstacles
// come off first, then the dirty columns are rasterised, then obstacles go on and the tiles are
// rebuilt. Adding obstacles earlier would stamp them onto layers about to be replaced.
bool NavMeshSurface::UpdateBuild(const std::vector<Box>& dirty,
                                 const std::vector<unsigned int>& stale) {
  TiledNavMesh& mesh = *mesh_;
  const TileGrid& grid = mesh.grid();
  stats_.tileColumns = grid.tilesX * grid.tilesZ;
  mesh.ClearBuilt();

  // Columns whose ground changed, with the border their rasterisation reads from neighbours.
  std::vector<unsigned char> dirtyColumns(grid.tilesX * grid.tilesZ, 0);
  bool anyDirty = false;
  // With a border of 5 cells of 0.2 units, the box grows by 1 unit in x and z, so a change 0.5
  // units beyond a tile's edge dirties that tile too.
  const glm::vec3 pad(grid.borderSize() * grid.cellSize, 0, grid.borderSize() * grid.cellSize);
  for (const Box& b : dirty) {
    int x0, z0, x1, z1;
    if (!grid.TileRange(b.min - pad, b.max + pad, x0, z0, x1, z1)) continue;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) dirtyColumns[z * grid.tilesX + x] = 1;
    anyDirty = true;
  }
  const bool anyObstacles =
      !stale.empty() || std::any_of(records_.begin(), records_.end(),
                                    [](const SourceRecord& r) { return r.needsObstacles; });
  // Nothing changed, so the mesh stays untouched and OnSurfaceBuilt is not called.
  if (!anyDirty && !anyObstacles) return true;

  bool ok = true;
  std::string error;
  auto fail = [&] {
    Report("NavMeshSurface on '" + gameObject().path() + "': " + error);
    ok = false;
  };
  for (unsigned int ref : stale) {
    if (!mesh.RemoveObstacle(ref, error)) fail();
    ++stats_.obstaclesRemoved;
  }
  if (anyDirty) {
    // Obstacles stamped on layers that are about to be replaced must be stamped again.
    for (SourceRecord& r : records_) {
      // Rasterised records have no footprints, and those already waiting had their old ids put in
      // `stale` by Refresh. Taking them again would remove the same obstacle twice.
      if (r.rasterised || r.needsObstacles) continue;
      bool touches = false;
      for (const ObstacleFootprint& f : r.footprints) {
        glm::vec3 lo, hi;
        f.Bounds(lo, hi);
        int x0, z0, x1, z1;
        if (!grid.TileRange(lo, hi, x0, z0, x1, z1)) continue;
        for (int z = z0; z <= z1 && !touches; ++z)
          for (int x = x0; x <= x1 && !touches; ++x)
            touches = dirtyColumns[z * grid.tilesX + x] != 0;
      }
      if (!touches) continue;
      for (unsigned int ref : r.obstacles) {
        if (!mesh.RemoveObstacle(ref, error)) fail();
        ++stats_.obstaclesRemoved;
      }
      r.obstacles.clear();
      r.needsObstacles = true;
    }
  }
  // Removals are flushed before any layer is replaced; additions get their own flush after the
  // last one.
  if (!mesh.Flush(error)) fail();

  if (anyDirty) {
    CollectTileSources();
    for (int z = 0; z < grid.tilesZ; ++z)
      for (int x = 0; x < grid.tilesX; ++x)
        if (dirtyColumns[z * grid.tilesX + x]) ok = Rasterize(mesh, x, z) && ok;
  }
  for (SourceRecord& r : records_) {
    if (!r.needsObstacles) continue;
    for (const ObstacleFootprint& f : r.footprints) {
      unsigned int ref = 0;
      if (!mesh.AddObstacle(f, ref, error)) {
        fail();
        continue;
      }
      r.obstacles.push_back(ref);
      ++stats_.obstaclesAdded;
    }
    r.needsObstacles = false;
  }
  if (!mesh.Flush(error)) fail();
  if (anyDirty) {
    // Dirty columns are built explicitly, since one without an obstacle on it would get no new
    // tiles from the cache.
    for (int z = 0; z < grid.tilesZ; ++z)
      for (int x = 0; x < grid.tilesX; ++x)
        if (dirtyColumns[z * grid.tilesX + x] && !mesh.BuildColumn(x, z, false, error)) fail();
  }

  stats_.tilesBuilt = mesh.tilesBuilt();
  // Only ever set here; a full build without errors clears it. Until then the partly patched mesh
  // stays in use.
  if (!ok) needsFullBuild_ = true;
  if (isLive()) scene().Service<NavigationWorld>().OnSurfaceBuilt(*this, false);
  return ok;
}

// --- Queries ---------------------------------------------------------------------------------

bool NavMeshSurface::SamplePosition(const glm::vec3& point, float maxDistance,
                                    NavMeshHit& hit) const {
  hit = {};
  if (!mesh_ || !std::isfinite(maxDistance) || maxDistance <= 0) return false;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(
          mesh_->query()->findNearestPoly(&point.x, extents, &mesh_->filter(), &ref, nearest)) ||
      !ref)
    return false;
  const glm::vec3 p = ToVec(nearest);
  const float d = glm::distance(point, p);
  // The search covers a box, whose corners lie farther away than maxDistance. With a limit of 1, a
  // point 0.9 off in both x and z is 1.27 away and is rejected.
  if (d > maxDistance) return false;
  hit.position = p;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool NavMeshSurface::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                   NavMeshPath& path) const {
  path.corners.clear();
  // Stays Invalid on each early return below, so an old route is never left in `path`.
  path.status = NavMeshPath::Status::Invalid;
  if (!mesh_) return false;
  const dtNavMeshQuery& q = *mesh_->query();
  const dtQueryFilter* filter = &mesh_->filter();
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(q.findNearestPoly(&from.x, kEndSearch, filter, &startRef, start)) || !startRef)
    return false;
  if (dtStatusFailed(q.findNearestPoly(&to.x, kEndSearch, filter, &endRef, end)) || !endRef)
    return false;

  dtPolyRef polys[kMaxRoutePolys];
  int polyCount = 0;
  const dtStatus status =
      q.findPath(startRef, endRef, start, end, filter, polys, &polyCount, kMaxRoutePolys);
  if (dtStatusFailed(status) || polyCount == 0) return false;
  // A route falls short either because Detour marks it partial or because its last polygon is not
  // the destination's. The end is then moved onto the last polygon reached.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
  if (partial) q.closestPointOnPoly(polys[polyCount - 1], end, end, nullptr);

  float corners[kMaxRouteCorners * 3];
  int cornerCount = 0;
  if (dtStatusFailed(q.findStraightPath(start, end, polys, polyCount, corners, nullptr, nullptr,
                                        &cornerCount, kMaxRouteCorners)))
    return false;
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVec(&corners[3 * i]));
  path.status = partial ? NavMeshPath::Status::Partial : NavMeshPath::Status::Complete;
  return true;
}

// Returns true only when the ray is stopped. False covers a clear way, a surface without a mesh
// and a failed query alike. Distances count from the start as moved onto the mesh, not from
// `from`.
bool NavMeshSurface::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const {
  hit = {};
  if (!mesh_) return false;
  const dtNavMeshQuery& q = *mesh_->query();
  dtPolyRef startRef = 0;
  float start[3];
  if (dtStatusFailed(q.findNearestPoly(&from.x, kEndSearch, &mesh_->filter(), &startRef, start)) ||
      !startRef) {
    // Off the mesh the ray is stopped where it starts.
    hit.position = from;
    hit.hit = true;
    return true;
  }
  float t = 0;
  float normal[3] = {0, 0, 0};
  dtPolyRef polys[kMaxRoutePolys];
  int polyCount = 0;
  if (dtStatusFailed(q.raycast(startRef, start, &to.x, &mesh_->filter(), &t, normal, polys,
                               &polyCount, kMaxRoutePolys)))
    return false;
  // Detour gives t as a fraction of the way and a value of 1 or more when no edge was met. From x
  // 0 to x 10, a t of 0.4 puts the hit at x 4.
  if (t >= 1.0f) {
    hit.position = to;
    hit.distance = glm::distance(ToVec(start), to);
    return false;
  }
  const glm::vec3 s = ToVec(start);
  hit.position = s + (to - s) * t;
  hit.normal = ToVec(normal);
  hit.distance = glm::distance(s, hit.position);
  hit.hit = true;
  return true;
}

}  // namespace engine
