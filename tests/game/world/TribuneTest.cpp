// The supporter crowd: seats, spacing, materials and the left-out figures.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Material.h"
#include "engine/core/MeshRenderer.h"
#include "game/world/TribuneController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using Seats = std::vector<glm::vec2>;

// A seat is valid when it lies more than one step from each taken one: direct neighbours are at
// distance 1, diagonal ones at about 1.41. The aisle makes no difference, because the rule works
// on seat numbers and not on placed positions.
TEST(TribuneSeats, OnlyTheSameSeatAndItsFourNeighboursAreTaken) {
  const Seats taken{{5, 4}};
  struct Case {
    glm::vec2 seat;
    bool valid;
  };
  for (const Case& c : {
           Case{{5, 4}, false},                       // the seat itself
           Case{{4, 4}, false}, Case{{6, 4}, false},  // next in the row (5 and 6 across the aisle)
           Case{{5, 3}, false}, Case{{5, 5}, false},  // in front and behind
           Case{{4, 3}, true}, Case{{6, 5}, true},    // diagonals are allowed
           Case{{7, 4}, true}, Case{{5, 6}, true},    // two seats away
       }) {
    SCOPED_TRACE(::testing::Message() << c.seat.x << "," << c.seat.y);
    EXPECT_EQ(TribuneController::IsValidPosition(c.seat, taken), c.valid);
  }
  // With nobody seated yet, the first seat is free.
  EXPECT_TRUE(TribuneController::IsValidPosition({0, 0}, {}));
}

// Each row adds 0.199 to y and takes 0.1986 from x. Columns 0 to 5 start at z = -0.8 and columns 6
// to 11 at z = 1.46, both in steps of 0.32, so column 3 gives -0.8 + 3 * 0.32 = 0.16. Between
// columns 5 and 6 the gap is 0.66 instead of 0.32.
TEST(TribuneSeats, RowsClimbAndStepBackAndTheAisleSplitsEachRow) {
  const glm::vec3 figure{0.5f, 0.2f, 9.0f};  // the template's z is replaced
  struct Case {
    glm::vec2 seat;
    glm::vec3 position;
  };
  for (const Case& c : {Case{{0, 0}, {0.5f, 0.2f, -0.8f}}, Case{{5, 0}, {0.5f, 0.2f, 0.8f}},
                        Case{{6, 0}, {0.5f, 0.2f, 1.46f}}, Case{{11, 0}, {0.5f, 0.2f, 3.06f}},
                        Case{{3, 9}, {0.5f - 9 * 0.1986f, 0.2f + 9 * 0.199f, 0.16f}}}) {
    SCOPED_TRACE(::testing::Message() << c.seat.x << "," << c.seat.y);
    const glm::vec3 p = TribuneController::SeatPosition(c.seat, figure);
    EXPECT_NEAR(p.x, c.position.x, 1e-4f);
    EXPECT_NEAR(p.y, c.position.y, 1e-4f);
    EXPECT_NEAR(p.z, c.position.z, 1e-4f);
  }
}

// A tribune with the given supporter and material lists (JSON arrays), loaded in `world`.
TribuneController& Tribune(testing::GameWorld& world, const std::string& supporters,
                           const std::string& materials) {
  // Registered before the load, since the tribune's material list refers to these entries by name.
  auto& library = world.scene().Service<engine::MaterialLibrary>();
  library.Register("Red", engine::Color{1, 0, 0, 1});
  library.Register("Blue", engine::Color{0, 0, 1, 1});
  world.Load(R"({"objects": [{"name": "Tribune", "components": [{"type": "TribuneController",
    "supporters": )" +
             supporters + R"(, "materials": )" + materials + "}]}]}");
  return world.Get<TribuneController>("Tribune");
}

// The seat each figure sits on, read back from its placement.
Seats SeatsOf(const engine::Transform& tribune) {
  // Reverses SeatPosition, assuming a template height of 0.2. Any z below 1 belongs to the first
  // block, as column 5 sits at 0.8 and column 6 at 1.46. A figure at y = 1.991 and z = 0.16 gives
  // row 9 and column 3; rounding absorbs the float error.
  Seats seats;
  for (const engine::Transform* figure : tribune.children()) {
    const glm::vec3 p = figure->localPosition();
    const float row = std::round((p.y - 0.2f) / 0.199f);
    const float z = p.z;
    const float column =
        z < 1.0f ? std::round((z + 0.8f) / 0.32f) : 6.0f + std::round((z - 1.46f) / 0.32f);
    seats.push_back({column, row});
  }
  return seats;
}

TEST(TribuneCrowd, FillsSpacedSeatsWithPaintedFiguresOnEverySeed) {
  // The seats are drawn at random, so the rules are checked on 25 different crowds, each in a new
  // world.
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    testing::GameWorld world(seed);
    TribuneController& tribune =
        Tribune(world, R"(["SupporterA", "SupporterB", "SupporterC"])", R"(["Red", "Blue"])");
    const Seats seats = SeatsOf(tribune.transform());
    // A checkerboard of the 120 seats is the fullest valid crowd.
    EXPECT_GE(seats.size(), 30u);
    // No two of these 60 seats touch along a row or column; one more figure would have to sit
    // beside another.
    EXPECT_LE(seats.size(), 60u);
    for (size_t i = 0; i < seats.size(); ++i) {
      EXPECT_GE(seats[i].x, 0);
      EXPECT_LT(seats[i].x, TribuneController::COLUMNS);
      EXPECT_GE(seats[i].y, 0);
      EXPECT_LT(seats[i].y, TribuneController::ROWS);
      for (size_t j = i + 1; j < seats.size(); ++j) {
        // Seat numbers are whole, so direct neighbours are exactly 1 apart and fail, while
        // diagonal ones pass.
        EXPECT_GT(glm::distance(seats[i], seats[j]), 1.0f) << "figures side by side";
      }
    }
    std::set<std::string> looks;
    for (const engine::Transform* figure : tribune.transform().children()) {
      const engine::Transform* body = figure->Find("Corps");
      ASSERT_NE(body, nullptr);
      const auto* renderer = body->gameObject().GetComponent<engine::MeshRenderer>();
      // The material's name must also have been resolved to an entry of the library, not merely
      // stored.
      ASSERT_NE(renderer->sharedMaterial(), nullptr);
      looks.insert(renderer->material);
    }
    // Collected over the whole crowd: both materials must turn up somewhere, and no other name
    // may.
    EXPECT_EQ(looks, (std::set<std::string>{"Red", "Blue"}));
  }
}

// One list is empty in each case while the other has an entry, so either gap alone must be enough
// to leave the tribune without figures.
TEST(TribuneCrowd, NoCrowdWithoutFiguresOrMaterials) {
  for (const auto& [supporters, materials] :
       {std::pair{"[]", R"(["Red"])"}, std::pair{R"(["SupporterA"])", "[]"}}) {
    SCOPED_TRACE(std::string(supporters) + " " + materials);
    testing::GameWorld world(7);
    EXPECT_TRUE(Tribune(world, supporters, materials).transform().children().empty());
  }
}

TEST(TribuneCrowd, AnEmptyTemplateEntryLeavesItsFigureOutAndTheOthersArePlaced) {
  struct Case {
    bool withFigure;  // a real template beside the empty entry
    bool crowd;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.withFigure);
    testing::GameWorld world(7);
    // Loading with no supporters leaves the tribune empty, so the figures counted below come from
    // the GenerateSupporters call made by hand.
    TribuneController& tribune = Tribune(world, "[]", R"(["Red"])");
    tribune.supporters = {engine::TemplateRef{}};
    // The empty entry stays in the list beside the real one, so a draw can still hit it; that must
    // cost one figure and not the whole crowd.
    if (c.withFigure) {
      tribune.supporters.push_back(engine::TemplateRef{
          "SupporterA", engine::Ref<engine::GameObject>(world.Template("SupporterA"))});
    }
    tribune.GenerateSupporters();
    EXPECT_EQ(!tribune.transform().children().empty(), c.crowd);
  }
}

TEST(TribuneCrowd, AMaterialRecolouredLaterRecoloursEveryFigureWearingIt) {
  testing::GameWorld world(3);
  TribuneController& tribune = Tribune(world, R"(["SupporterA"])", R"(["Red"])");
  // Registering the name a second time changes the colour behind it. The figures are not painted
  // again, so they must look the colour up through the shared material and not keep a copy.
  world.scene().Service<engine::MaterialLibrary>().Register("Red", engine::Color{0, 1, 0, 1});
  for (const engine::Transform* figure : tribune.transform().children()) {
    const auto* renderer = figure->Find("Corps")->gameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->DrawnColor(), (engine::Color{0, 1, 0, 1}));
  }
}

}  // namespace
}  // namespace island
