#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuildStats.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/ObstacleFootprint.h"
#include "engine/navigation/SourceGeometry.h"
#include "engine/navigation/TileRasterizer.h"

class dtNavMesh;

namespace engine {

class TiledNavMesh;

/// Bakes the scene's NavMeshSource components into a tiled navigation mesh that agents walk
/// on and queries search. The most recently built live surface is the one agents use.
///
/// BuildNavMesh is synchronous: the mesh is complete when it returns. The first call builds
/// every tile; later calls redo only what changed since the previous one: obstacles that
/// appeared, moved or went are added to and removed from the tile cache, which rebuilds just
/// the tiles under them, and changed walkable ground is rasterised again on its own tiles.
class NavMeshSurface final : public Component {
 public:
  static constexpr const char* kTypeName = "NavMeshSurface";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  NavMeshSurface();
  ~NavMeshSurface() override;

  NavMeshSettings settings;  ///< How the mesh is built; a change makes the next build a full one.

  /// What is wrong with the settings, naming the field; "" when they can build.
  std::string Validate() const override { return settings.Validate(); }

  /// Builds the mesh from the live sources, or brings it up to date. A source that cannot be
  /// used, or settings that cannot build, are reported on one line each (the log and
  /// lastError()) and the call returns false; unusable sources are left out (or kept as last
  /// built), and a build that cannot be made keeps the previous mesh.
  bool BuildNavMesh();
  /// Drops the built mesh; agents on it wait for the next build.
  void RemoveData();
  /// Whether a mesh has been built.
  bool hasMesh() const { return mesh_ != nullptr; }
  /// The last problem BuildNavMesh reported, or "".
  const std::string& lastError() const { return lastError_; }
  /// What the last BuildNavMesh did.
  const NavMeshBuildStats& lastBuild() const { return stats_; }
  /// How far the mesh lies above the walkable ground it was built from, units (voxels round
  /// heights up, so a flat floor comes out a cell or two higher). Measured after every build
  /// on the ground's own triangles; agents are placed this much lower, on the ground itself.
  float heightBias() const { return heightBias_; }

  /// The point on the mesh nearest to `point`, if one lies within `maxDistance` units.
  bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const;
  /// The walking route from `from` to `to` (both near the mesh). True when a route was found,
  /// complete or partial (see path.status); false and Invalid when either end is off the mesh.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;
  /// Walks a straight line over the mesh from `from` toward `to`. True when an edge of the
  /// mesh stops it before `to` (hit says where); false when the line stays on the mesh.
  bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const;

  /// The Detour mesh agents walk on (nullptr before the first build); for the navigation world.
  dtNavMesh* navMesh() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // What was built from one source, to tell next time what changed.
  struct SourceRecord {
    ObjectId id;
    bool rasterised = false;  // walkable ground or a mesh obstacle, rather than carved obstacles
    bool seen = false;
    bool needsObstacles = false;
    NavMeshSource::Shape shape = NavMeshSource::Shape::Box;
    NavMeshSource::Area area = NavMeshSource::Area::Walkable;
    glm::vec3 center{0.0f}, size{0.0f};
    float radius = 0, height = 0;
    std::vector<float> vertices;
    std::vector<int> indices;
    glm::mat4 placement{1.0f};
    SourceGeometry geometry;
    std::vector<ObstacleFootprint> footprints;
    std::vector<unsigned int> obstacles;  // tile-cache references, one per footprint
  };
  struct Box {
    glm::vec3 min, max;
  };

  void Report(const std::string& message);
  void Refresh(SourceRecord& record, const NavMeshSource& source, bool force,
               std::vector<Box>& dirty, std::vector<unsigned int>& stale);
  bool MakeGrid(TileGrid& grid);
  bool FullBuild(const TileGrid& grid);
  bool UpdateBuild(const std::vector<Box>& dirty, const std::vector<unsigned int>& stale);
  void CollectTileSources();
  bool Rasterize(TiledNavMesh& mesh, int tx, int tz);
  int FootprintCount() const;
  void MeasureHeightBias();

  std::unique_ptr<TiledNavMesh> mesh_;
  NavMeshSettings builtSettings_;
  bool needsFullBuild_ = false;        // the last build went wrong part way; start over next time
  std::vector<SourceRecord> records_;  // in the order sources were first seen
  std::vector<NavMeshSource*> live_;   // scratch for one build
  std::vector<const SourceGeometry*> tileSources_;
  std::vector<ObstacleFootprint> footprints_;
  TileRasterizer rasterizer_;
  NavMeshBuildStats stats_;
  std::string lastError_;
  float heightBias_ = 0.0f;
  std::vector<float> biasSamples_;  // scratch for MeasureHeightBias
};

}  // namespace engine
