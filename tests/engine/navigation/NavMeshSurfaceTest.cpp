/*
 * Builds navigation meshes from ground and obstacle sources and checks the results through build
 * statistics, sampled points, routes and raycasts. Many tests build, change the scene and build
 * again, so they cover incremental rebuilding as well as the finished mesh. Expected positions
 * come from plain geometry: an edge shifted by the walker's 0.5 radius, with slack for cell
 * rounding. The last tests leave the mesh aside: JSON goes into components through Describe,
 * Validate returns the complaint, and a clone must carry the values over.
 */
#include <nlohmann/json.hpp>

#include "NavigationFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationComponents.h"

namespace engine::test {
namespace {

// Whether a route passes through the axis-aligned rectangle |x - cx| < hx, |z - cz| < hz.
bool CrossesRect(const NavMeshPath& path, glm::vec2 c, glm::vec2 h) {
  // Walks each segment between neighbouring corners, so a path with fewer than two corners crosses
  // nothing.
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
    // Samples lie roughly 0.05 apart, about 20 for a segment 1 unit long. The minimum of 1 keeps
    // two equal corners from causing a division by zero below.
    const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.05f));
    for (int s = 0; s <= steps; ++s) {
      const glm::vec3 p = a + (b - a) * (static_cast<float>(s) / steps);
      // The vec2 arguments hold x and z, so their y is compared with the world z. The comparison
      // is strict: a route that only touches the edge does not cross.
      if (std::abs(p.x - c.x) < h.x && std::abs(p.z - c.y) < h.y) return true;
    }
  }
  return false;
}

// Keep the reach small: a point inside a carved hole counts as off the mesh only while the hole's
// edge is farther away than `within`.
bool OnMesh(const NavMeshSurface& s, const glm::vec3& p, float within = 0.2f) {
  NavMeshHit hit;
  return s.SamplePosition(p, within, hit);
}

class NavMeshSurfaceTest : public NavigationTest {
 protected:
  // The base makes the surface that the tests build. The ground is centred on the origin, so it
  // spans -15 to 15 on x and z.
  void SetUp() override {
    NavigationTest::SetUp();
    AddGround({0, 0, 0}, 30, 30);
  }
};

TEST_F(NavMeshSurfaceTest, BuildsGroundErodedByTheAgentRadius) {
  Build();
  EXPECT_TRUE(surface->lastBuild().fullBuild);
  // A tile is 12.8 units wide, and 30 / 12.8 = 2.3 rounds up to 3 tiles per axis, so 3 x 3 = 9.
  EXPECT_EQ(surface->lastBuild().tileColumns, 9);  // 30 units over tiles of 64 x 0.2

  NavMeshHit hit;
  ASSERT_TRUE(surface->SamplePosition({3, 2, -4}, 3, hit));
  EXPECT_NEAR(hit.position.y, 0, 0.15f);
  EXPECT_NEAR(hit.position.x, 3, 0.01f);
  // The query point is 2 above the ground and x barely moves, so the distance is the height alone.
  EXPECT_NEAR(hit.distance, 2, 0.15f);
  // The walker's radius is cut off the island's edge.
  ASSERT_TRUE(surface->SamplePosition({14.9f, 0, 0}, 1.5f, hit));
  // The edge at 15 less the 0.5 radius gives 14.5; the two limits allow for cell rounding on
  // either side.
  EXPECT_LT(hit.position.x, 14.6f);
  EXPECT_GT(hit.position.x, 14.2f);
  EXPECT_FALSE(surface->SamplePosition({40, 0, 40}, 2, hit));
  // `hit` still held the result of the successful query before, so a miss has to clear it.
  EXPECT_FALSE(hit.hit);

  NavMeshPath path;
  ASSERT_TRUE(surface->CalculatePath({-10, 0, -10}, {10, 0, 10}, path));
  EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
  // 20 units along x and 20 along z give sqrt(400 + 400), about 28.3, the straight diagonal.
  EXPECT_NEAR(path.Length(), std::sqrt(800.0f), 0.1f);
}

TEST_F(NavMeshSurfaceTest, ObstacleAddedAfterBuildRebuildsOnlyItsTilesAndIsWalkedAround) {
  Build();
  GameObject* box = AddBox({1, 0, 1}, {4, 3, 4});
  Build();
  const NavMeshBuildStats& stats = surface->lastBuild();
  EXPECT_FALSE(stats.fullBuild);
  // The ground under the box has not changed, so its rasterised form is reused and the obstacle is
  // only stamped onto it.
  EXPECT_EQ(stats.tilesRasterized, 0);
  EXPECT_EQ(stats.obstaclesAdded, 1);
  EXPECT_GE(stats.tilesBuilt, 1);
  // With the radius added, the box covers -1.5 to 3.5 on both axes. Those 5 units are less than
  // one 12.8 unit tile, so they can straddle two tiles per axis at most, four in all.
  EXPECT_LE(stats.tilesBuilt, 4);

  NavMeshPath path;
  ASSERT_TRUE(surface->CalculatePath({-9, 0, 1}, {11, 0, 1}, path));
  EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
  // Tests the bare box, half size 2, and not the carved 2.5, so a route hugging the carved corners
  // still passes.
  EXPECT_FALSE(CrossesRect(path, {1, 1}, {2, 2}));
  // The straight line is 20 long and runs through the box's centre. Around the carved corners it
  // is about 7.9 + 5 + 7.9 = 20.8.
  EXPECT_GT(path.Length(), 20.5f);
  EXPECT_FALSE(OnMesh(*surface, {1, 0, 1}));

  // Gone again: the straight route is back, and nothing was rasterised for it.
  box->SetActive(false);
  Build();
  EXPECT_FALSE(surface->lastBuild().fullBuild);
  EXPECT_EQ(surface->lastBuild().obstaclesRemoved, 1);
  ASSERT_TRUE(surface->CalculatePath({-9, 0, 1}, {11, 0, 1}, path));
  EXPECT_NEAR(path.Length(), 20, 0.05f);

  // Nothing changed: nothing is rebuilt.
  Build();
  EXPECT_EQ(surface->lastBuild().tilesBuilt, 0);
}

TEST_F(NavMeshSurfaceTest, MovedObstacleFreesItsOldPlaceAndCarvesTheNew) {
  GameObject* box = AddBox({-6, 0, 0}, {2, 2, 2});
  Build();
  EXPECT_FALSE(OnMesh(*surface, {-6, 0, 0}));
  box->transform().SetPosition({6, 0, 0});
  Build();
  EXPECT_FALSE(surface->lastBuild().fullBuild);
  // Both places are checked because a move has to undo the old carving as well as make the new
  // one.
  EXPECT_TRUE(OnMesh(*surface, {-6, 0, 0}));
  EXPECT_FALSE(OnMesh(*surface, {6, 0, 0}));
  // Scale is not part of a footprint: a building popping in from nothing carves in full.
  box->transform().SetLocalScale(glm::vec3(0.0f));
  Build();
  // A scale change must not even count as a change to the obstacle, so no tile is touched.
  EXPECT_EQ(surface->lastBuild().tilesBuilt, 0);
  EXPECT_FALSE(OnMesh(*surface, {6, 0, 0}));
}

// One obstacle shape with the points that tell a right footprint from a wrong one. `add` runs
// after the bare ground has been built.
struct CarveCase {
  const char* name;
  std::function<void(NavigationTest&)> add;
  std::vector<glm::vec3> blocked;  // no mesh within 0.2
  std::vector<glm::vec3> open;     // mesh within 0.2
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const CarveCase& c, std::ostream* os) { *os << c.name; }

class CarveTest : public NavMeshSurfaceTest, public ::testing::WithParamInterface<CarveCase> {
 public:
  using NavigationTest::AddBox;
  using NavigationTest::AddCylinder;
};

TEST_P(CarveTest, ObstacleCarvesItsFootprintPlusTheAgentRadius) {
  // Building the bare ground first sends each shape through the incremental path, which the
  // fullBuild check below confirms.
  Build();
  GetParam().add(*this);
  Build();
  EXPECT_FALSE(surface->lastBuild().fullBuild);
  for (const glm::vec3& p : GetParam().blocked)
    EXPECT_FALSE(OnMesh(*surface, p)) << "walkable at " << p.x << ", " << p.z;
  for (const glm::vec3& p : GetParam().open)
    EXPECT_TRUE(OnMesh(*surface, p)) << "not walkable at " << p.x << ", " << p.z;
}

GameObject* AddMeshObstacle(NavigationTest& t) {
  // A 2 x 2 x 2 cube as triangles (winding does not matter for a solid obstacle).
  GameObject* go = t.scene.CreateObject("Rock");
  go->transform().SetPosition({4, 0, -4});
  auto* s = go->AddComponent<NavMeshSource>();
  s->shape = NavMeshSource::Shape::Mesh;
  s->area = NavMeshSource::Area::Obstacle;
  // Corners 0 to 3 are the bottom at y = 0 and 4 to 7 the top at y = 2. They are local to the
  // object, so the cube covers x 3 to 5 and z -5 to -3 in the world.
  s->vertices = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1, -1, 2, -1, 1, 2, -1, 1, 2, 1, -1, 2, 1};
  // Each run of six indices is one face made of two triangles: bottom, top, then the four sides.
  s->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  return go;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CarveTest,
    ::testing::Values(
        // Carved half sizes are the obstacle's plus the walker's radius (0.5); points are
        // kept 0.4 or more from the carved edge so cell rounding cannot decide them.
        CarveCase{"box",
                  [](NavigationTest& t) {
                    // Carved half size is 1.5 + 0.5 = 2, so 1.4 lies inside and 2.8 outside.
                    t.AddBox({0, 0, 0}, {3, 2, 3});
                  },
                  {{0, 0, 0}, {1.4f, 0, 1.4f}},
                  {{2.8f, 0, 0}, {0, 0, -2.8f}}},
        // Turned a quarter: 10 long along z, 1 wide along x.
        CarveCase{"wall turned 90",
                  [](NavigationTest& t) {
                    // Carved half sizes are 5.5 along z and 1 along x. Without the turn, (4.5, 0)
                    // would be blocked and (0, 4.5) open, so a lost yaw fails both lists.
                    t.AddBox({0, 0, 0}, {10, 2, 1}, 90);
                  },
                  {{0, 0, 4.5f}, {0, 0, -4.5f}, {0.4f, 0, 0}},
                  {{4.5f, 0, 0}, {-4.5f, 0, 0}, {1.7f, 0, 0}}},
        // Turned 45 degrees: its length runs from (-x, +z) to (+x, -z).
        CarveCase{"wall turned 45",
                  [](NavigationTest& t) {
                    // The blocked points lie 4.2 from the centre along the wall, within its carved
                    // 5.5. A yaw of the wrong sign would swap the blocked and open points.
                    t.AddBox({0, 0, 0}, {10, 2, 1}, 45);
                  },
                  {{3, 0, -3}, {-3, 0, 3}},
                  {{3, 0, 3}, {-3, 0, -3}}},
        // Round, not square: the corner of the square around it stays walkable.
        CarveCase{"cylinder",
                  [](NavigationTest& t) {
                    // Carved radius is 1.5 + 0.5 = 2. The open point (-3, 3) is 2 away on each
                    // axis, a corner of the enclosing square, but 2.8 from the centre.
                    t.AddCylinder({-5, 0, 5}, 1.5f, 2);
                  },
                  {{-5, 0, 5}, {-3.6f, 0, 5}, {-5, 0, 3.6f}},
                  {{-2.4f, 0, 5}, {-3.0f, 0, 3.0f}}},
        CarveCase{"mesh",
                  [](NavigationTest& t) { AddMeshObstacle(t); },
                  {{4, 0, -4}, {4.9f, 0, -4}},
                  {{6.3f, 0, -4}}},
        // Longer than two tiles: carved in pieces, every one of them.
        CarveCase{"long wall",
                  [](NavigationTest& t) {
                    // The blocked points are spread along the whole length, so a piece left out in
                    // one tile shows up as a gap.
                    t.AddBox({0, 0, 0}, {28, 2, 1});
                  },
                  {{-13.5f, 0, 0}, {-7, 0, 0}, {-0.5f, 0, 0}, {6.5f, 0, 0}, {13.5f, 0, 0}},
                  {{0, 0, 1.7f}, {0, 0, -1.7f}}},
        // A round obstacle wider than a tile: carved as the square around it.
        CarveCase{"wide cylinder",
                  [](NavigationTest& t) {
                    // The point (6.9, 6.9) is about 9.8 from the centre, outside the carved radius
                    // of 7.5 but inside the square of that half size.
                    t.AddCylinder({0, 0, 0}, 7, 2);
                  },
                  {{6.9f, 0, 0}, {-6.9f, 0, 0}, {0, 0, 6.9f}, {6.9f, 0, 6.9f}},
                  {{8.2f, 0, 0}, {0, 0, -8.2f}}}),
    [](const ::testing::TestParamInfo<CarveCase>& info) {
      // Test names may hold only letters, digits and underscores, so "wall turned 90" becomes
      // "wall_turned_90". The cast matters because isalnum is undefined for negative char values.
      std::string n = info.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST_F(NavMeshSurfaceTest, ChangedGroundRebuildsOnlyTheTilesUnderIt) {
  // Fixed bounds keep the tile grid the same when the deck comes and moves. They span y from -2 to
  // 4, enough for the ground and a deck at 1.
  surface->settings.automaticBounds = false;
  surface->settings.boundsCenter = {0, 1, 0};
  surface->settings.boundsSize = {30, 6, 30};
  Build();
  GameObject* deck = AddGround({8, 0, 8}, 4, 4, 1.0f, "Deck");
  Build();
  EXPECT_FALSE(surface->lastBuild().fullBuild);
  EXPECT_GE(surface->lastBuild().tilesRasterized, 1);
  EXPECT_LE(surface->lastBuild().tilesRasterized, 4);
  NavMeshHit hit;
  // Starting at 1.5 and reaching 0.8, the search ends at y = 0.7, so the ground at 0 cannot be
  // mistaken for the deck.
  ASSERT_TRUE(surface->SamplePosition({8, 1.5f, 8}, 0.8f, hit));
  EXPECT_NEAR(hit.position.y, 1, 0.15f);

  // Obstacles on re-rasterised tiles are stamped again.
  AddBox({-8, 0, 3}, {2, 2, 2});
  Build();
  // The deck is 1 thick and centred on its object, so y = 0.5 keeps its top at 1. The build has to
  // redo both the tiles it left and those it now covers.
  deck->transform().SetPosition({-8, 0.5f, 8});
  Build();
  EXPECT_FALSE(surface->lastBuild().fullBuild);
  ASSERT_TRUE(surface->SamplePosition({8, 0.5f, 8}, 0.8f, hit));
  EXPECT_NEAR(hit.position.y, 0, 0.15f);
  ASSERT_TRUE(surface->SamplePosition({-8, 1.5f, 8}, 0.8f, hit));
  EXPECT_NEAR(hit.position.y, 1, 0.15f);
  EXPECT_FALSE(OnMesh(*surface, {-8, 0, 3}));
}

TEST_F(NavMeshSurfaceTest, EveryLayerOfATileIsBuiltWhenAnObstacleTouchesOnlyOne) {
  // A deck 6 units up leaves headroom beneath it, so its tile holds two layers; the obstacle
  // under it reaches only the ground layer.
  AddGround({0, 0, 0}, 6, 6, 6.0f, "Deck");
  AddCylinder({0, 0, 0}, 1, 1);
  Build();
  NavMeshHit hit;
  // The query reaches down to 5.7 only, so just the deck can answer it.
  ASSERT_TRUE(surface->SamplePosition({0, 6.5f, 0}, 0.8f, hit));
  EXPECT_NEAR(hit.position.y, 6, 0.15f);
  EXPECT_FALSE(OnMesh(*surface, {0, 0, 0}));
  // This point is outside the deck's 3 unit half depth and the cylinder's carved 1.5, so it must
  // stay walkable.
  EXPECT_TRUE(OnMesh(*surface, {0, 0, -5}));
}

TEST_F(NavMeshSurfaceTest, RouteToAnotherIslandIsPartialAndOffTheMeshIsInvalid) {
  AddGround({40, 0, 0}, 10, 10, 0, "Islet");
  Build();
  NavMeshPath path;
  // The islet spans x from 35 to 45, leaving a gap of 20. An unreachable goal still returns true,
  // with a route ending at the eroded edge near 14.5.
  ASSERT_TRUE(surface->CalculatePath({0, 0, 0}, {40, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPath::Status::Partial);
  EXPECT_LT(path.corners.back().x, 15);
  EXPECT_GT(path.corners.back().x, 14);

  // The goal is 45 units past the edge, so no mesh point stands for it. The corners left in `path`
  // by the previous call must be cleared.
  EXPECT_FALSE(surface->CalculatePath({0, 0, 0}, {0, 0, 60}, path));
  EXPECT_EQ(path.status, NavMeshPath::Status::Invalid);
  EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshSurfaceTest, RaycastStopsAtAnObstacle) {
  AddBox({0, 0, 0}, {2, 2, 2});
  Build();
  NavMeshHit hit;
  // Raycast returns true when something blocks the ray. The box's near side at -1 less the radius
  // 0.5 gives -1.5.
  EXPECT_TRUE(surface->Raycast({-8, 0, 0}, {8, 0, 0}, hit));
  EXPECT_NEAR(hit.position.x, -1.5f, 0.25f);
  EXPECT_NEAR(std::abs(hit.normal.x), 1, 0.05f);
  EXPECT_FALSE(surface->Raycast({-8, 0, 5}, {8, 0, 5}, hit));
  EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshSurfaceTest, BrokenSourceIsReportedAndTheRestIsBuilt) {
  // The object hangs below Ground so that the error has to name it by its full path.
  GameObject* broken = scene.CreateObject("Broken", &scene.Find("Ground")->transform());
  auto* s = broken->AddComponent<NavMeshSource>();
  s->shape = NavMeshSource::Shape::Mesh;
  s->vertices = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Three vertices allow indices 0 to 2, so 7 at position 2 is out of range.
  s->indices = {0, 1, 7};
  LogCapture log;
  // Called directly because Build() demands success. A false result here still leaves a mesh made
  // from the good sources.
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_NE(surface->lastError().find("'Ground/Broken'"), std::string::npos)
      << surface->lastError();
  // A maintainer reads the same line in the log, once.
  EXPECT_EQ(log.Count(surface->lastError()), 1) << log.text();
  EXPECT_NE(surface->lastError().find("indices[2] = 7"), std::string::npos) << surface->lastError();
  EXPECT_TRUE(OnMesh(*surface, {0, 0, 0}));
}

TEST_F(NavMeshSurfaceTest, BadSettingsKeepThePreviousMesh) {
  AddBox({0, 0, 0}, {2, 2, 2});
  Build();
  surface->settings.cellSize = 0;
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_NE(surface->lastError().find("cellSize"), std::string::npos) << surface->lastError();
  EXPECT_TRUE(surface->hasMesh());
  EXPECT_TRUE(OnMesh(*surface, {5, 0, 5}));
  EXPECT_FALSE(OnMesh(*surface, {0, 0, 0}));

  // The cut ends at 1 + 0.5 = 1.5, so 1.6 is walkable now. With the wider radius below it reaches
  // 2 and covers the same point.
  EXPECT_TRUE(OnMesh(*surface, {1.6f, 0, 0}));

  // Fixed: new settings mean a full build, with a wider cut for a wider walker.
  surface->settings.cellSize = 0.2f;
  surface->settings.agentRadius = 1.0f;
  Build();
  EXPECT_TRUE(surface->lastBuild().fullBuild);
  EXPECT_FALSE(OnMesh(*surface, {1.6f, 0, 0}));
}

TEST_F(NavMeshSurfaceTest, NoWalkableGroundMeansNoMesh) {
  // Gives the surface a mesh to lose. Unlike bad settings, a scene without ground must drop the
  // old mesh.
  Build();
  scene.Find("Ground")->SetActive(false);
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_NE(surface->lastError().find("no walkable"), std::string::npos);
  EXPECT_FALSE(surface->hasMesh());
}

// Sets fields from a JSON object the way a scene file would; only the kinds used here.
class JsonFields final : public FieldVisitor {
 public:
  explicit JsonFields(nlohmann::json j) : j_(std::move(j)) {}
  void Field(std::string_view n, bool& v) override { Set(n, v); }
  void Field(std::string_view n, int& v) override { Set(n, v); }
  void Field(std::string_view n, float& v) override { Set(n, v); }
  void Field(std::string_view n, std::string& v) override { Set(n, v); }
  // The empty overrides ignore their field kinds, so a key of such a kind in a test's JSON would
  // have no effect and raise no error.
  void Field(std::string_view, glm::vec2&) override {}
  void Field(std::string_view n, glm::vec3& v) override {
    const std::string key(n);
    if (j_.contains(key))
      v = {j_[key][0].get<float>(), j_[key][1].get<float>(), j_[key][2].get<float>()};
  }
  void Field(std::string_view, glm::vec4&) override {}
  void Field(std::string_view, glm::quat&) override {}
  void Field(std::string_view, Color&) override {}
  void Field(std::string_view, std::vector<std::string>&) override {}
  // No integer list kind exists, so indices arrive as floats. That lets a value such as 1.5 reach
  // Validate instead of being cut to 1 on the way in.
  void Field(std::string_view n, std::vector<float>& v) override { Set(n, v); }
  void Field(std::string_view, TemplateRef&) override {}
  void Field(std::string_view, std::vector<TemplateRef>&) override {}
  void Field(std::string_view, nlohmann::json&) override {}
  void RefField(std::string_view, ObjectId&, const RefKind&) override {}
  void RefListField(std::string_view, std::vector<ObjectId>&, const RefKind&) override {}
  void StructList(std::string_view, StructListAccess&) override {}

 private:
  template <class T>
  void Set(std::string_view n, T& v) {
    const std::string key(n);
    // A missing key leaves the component's default in place. A value of the wrong type, such as
    // text for a number, makes get throw.
    if (j_.contains(key)) v = j_[key].get<T>();
  }
  nlohmann::json j_;
};

TEST(NavMeshSourceFields, SceneFileNamesAndNumbersAreChecked) {
  struct Case {
    const char* json;
    const char* error;  // "" when valid
  };
  const Case cases[] = {
      {R"({"shape": "cylinder", "area": "obstacle", "radius": 2, "height": 1})", ""},
      {R"({"shape": "sphere"})", "shape \"sphere\" is not box, cylinder or mesh"},
      {R"({"area": "water"})", "area \"water\" is not walkable or obstacle"},
      {R"({"shape": "mesh", "vertices": [0,0,0, 1,0,0, 0,0,1], "indices": [0, 1, 2]})", ""},
      {R"({"shape": "mesh", "vertices": [0,0,0, 1,0,0, 0,0,1], "indices": [0, 1.5, 2]})",
       "indices[1] is not a whole number"},
      {R"({"shape": "mesh", "vertices": [0,0,0, 1,0], "indices": [0, 1, 2]})",
       "vertices must hold x y z"},
      {R"({"shape": "box", "size": [0, 1, 1]})", "size must be above 0"},
  };
  Scene scene;
  for (const Case& c : cases) {
    auto* s = scene.CreateObject("s")->AddComponent<NavMeshSource>();
    JsonFields fields(nlohmann::json::parse(c.json));
    // An unknown name such as "sphere" fits no enum value, yet Validate has to quote it, so what
    // Describe read must be remembered until then.
    s->Describe(fields);
    const std::string error = s->Validate();
    // Searching for an empty string succeeds in any text, so valid rows need an exact comparison
    // or an unexpected error would pass.
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "") << c.json;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
    }
  }
}

TEST(NavigationComponents, AgentAndSurfaceFieldsAreChecked) {
  struct Case {
    const char* type;
    const char* json;
    const char* error;  // "" when valid
  };
  const Case cases[] = {
      {"NavMeshAgent", R"({"speed": 2, "radius": 0.4, "avoidanceQuality": 4})", ""},
      {"NavMeshAgent", R"({"speed": -1})", "speed must be 0 or more"},
      {"NavMeshAgent", R"({"radius": 3})", "radius must be above 0 and at most 2"},
      {"NavMeshAgent", R"({"avoidanceQuality": 7})", "avoidanceQuality must be 0..4"},
      {"NavMeshSurface", R"({"tileSize": 32, "cellSize": 0.3})", ""},
      {"NavMeshSurface", R"({"tileSize": 300})", "tileSize must be 16..255"},
      {"NavMeshSurface", R"({"automaticBounds": false})", "boundsSize must be above 0"},
  };
  // Create looks components up by type name, so registration has to come first.
  RegisterNavigationComponents();
  for (const Case& c : cases) {
    // The component belongs to no GameObject here, so Describe and Validate must work without an
    // owner.
    std::unique_ptr<Component> component = ComponentRegistry::Global().Create(c.type);
    ASSERT_TRUE(component);
    JsonFields fields(nlohmann::json::parse(c.json));
    component->Describe(fields);
    const std::string error = component->Validate();
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "") << c.type << " " << c.json;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos)
          << c.type << " " << c.json << " -> " << error;
    }
  }
}

TEST(NavigationComponents, ClonesKeepEveryField) {
  // The test above registers the same components, and both may run in one process, so registering
  // twice has to be harmless.
  RegisterNavigationComponents();
  Scene scene;
  GameObject* tmpl = scene.CreateDormantObject("Helper");
  auto* agent = tmpl->AddComponent<NavMeshAgent>();
  agent->speed = 5;
  agent->angularSpeed = 300;
  agent->stoppingDistance = 0.5f;
  agent->avoidanceQuality = 4;
  auto* source = tmpl->AddComponent<NavMeshSource>();
  source->shape = NavMeshSource::Shape::Mesh;
  source->area = NavMeshSource::Area::Obstacle;
  source->vertices = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  source->indices = {0, 2, 1};
  auto* surf = tmpl->AddComponent<NavMeshSurface>();
  surf->settings.tileSize = 48;
  surf->settings.automaticBounds = false;

  GameObject* copy = scene.Clone(*tmpl);
  const auto* a = copy->GetComponent<NavMeshAgent>();
  const auto* s = copy->GetComponent<NavMeshSource>();
  const auto* f = copy->GetComponent<NavMeshSurface>();
  // Stops before the pointers are used if a component was not copied.
  ASSERT_TRUE(a && s && f);
  EXPECT_EQ(a->speed, 5);
  EXPECT_EQ(a->angularSpeed, 300);
  EXPECT_EQ(a->stoppingDistance, 0.5f);
  EXPECT_EQ(a->avoidanceQuality, 4);
  EXPECT_EQ(s->shape, NavMeshSource::Shape::Mesh);
  EXPECT_EQ(s->area, NavMeshSource::Area::Obstacle);
  EXPECT_EQ(s->vertices, source->vertices);
  EXPECT_EQ(s->indices, (std::vector<int>{0, 2, 1}));
  // Compares the settings as a whole, so the fields not set above must match as well.
  EXPECT_EQ(f->settings, surf->settings);
  EXPECT_TRUE(ComponentRegistry::Global().Has("NavMeshAgent"));
}

}  // namespace
}  // namespace engine::test
