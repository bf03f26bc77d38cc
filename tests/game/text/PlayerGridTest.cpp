// The word round's grid of player places on screens of every shape: how many rows of how many
// places, in what order, at what scale, and that they stay inside the grid's rect with the
// edges' margin kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/text/PlayerGridController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

// Five places of 460 x 190 in a grid covering the canvas; the grid keeps 60 units at the edges.
constexpr const char* kGrid = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "screenMatchMode": 1,
                                     "referenceResolution": [1080, 1920]}], "children": [
    {"name": "Grid", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "PlayerGridController", "spacing": [40, 15], "edgeMargin": 60, "maxScale": 1.5}],
     "children": [
        {"name": "P0", "components": [{"type": "RectTransform", "sizeDelta": [460, 190]}]},
        {"name": "P1", "components": [{"type": "RectTransform", "sizeDelta": [460, 190],
                                       "pivot": [0, 1]}]},
        {"name": "P2", "components": [{"type": "RectTransform", "sizeDelta": [460, 190]}]},
        {"name": "P3", "components": [{"type": "RectTransform", "sizeDelta": [460, 190]}]},
        {"name": "P4", "components": [{"type": "RectTransform", "sizeDelta": [460, 190]}]}]}]}]})";

TEST(PlayerGridTest, PlacesFillBalancedRowsAsWideAsTheScreenAllowsAndGrowWhereThereIsRoom) {
  struct Case {
    const char* name;
    glm::ivec2 screen;
    int places;             // the first ones active
    float gridHeight;       // canvas units; 0: the whole canvas
    std::vector<int> rows;  // places per row, top to bottom
    float scale;
  };
  const Case cases[] = {
      {"phone", {1080, 1920}, 5, 0, {2, 2, 1}, 1.0f},
      {"phone, three players", {1080, 1920}, 3, 0, {2, 1}, 1.0f},
      {"desktop window", {1920, 1080}, 5, 0, {5}, 3413.33f / 2580.0f},
      {"wide window", {2400, 1080}, 5, 0, {5}, 1.5f},
      {"landscape tablet: five in four columns would leave one alone",
       {2048, 1536},
       5,
       0,
       {3, 2},
       1.5f},
      {"a grid too low for its rows", {1080, 1920}, 5, 300, {2, 2, 1}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture quiet;
    testing::GameWorld world;
    world.Load(kGrid);
    world.scene().input().SetScreenSize(c.screen);
    auto& grid = world.Get<engine::RectTransform>("Canvas/Grid");
    if (c.gridHeight > 0) {
      grid.anchorMin.y = grid.anchorMax.y = 0.5f;
      grid.sizeDelta.y = c.gridHeight;
    }
    for (int i = c.places; i < 5; ++i)
      world.Find("Canvas/Grid/P" + std::to_string(i)).SetActive(false);
    world.Step();

    const engine::UiRect area = grid.screenRect().Normalized();
    const float unit = area.width / grid.rect().width;  // pixels per canvas unit
    std::vector<engine::UiRect> rects;
    for (int i = 0; i < c.places; ++i) {
      const std::string path = "Canvas/Grid/P" + std::to_string(i);
      rects.push_back(world.Get<engine::RectTransform>(path).screenRect().Normalized());
      EXPECT_NEAR(world.Find(path).transform().localScale().x, c.scale, 1e-3f) << path;
      EXPECT_NEAR(rects.back().width, 460.0f * c.scale * unit, 0.5f) << path;
    }
    // Rows by height on the screen; within a row left to right in child order, centred.
    std::vector<int> rows;
    for (size_t i = 0; i < rects.size(); ++i) {
      const bool sameRow = i > 0 && std::abs(rects[i].y - rects[i - 1].y) < 0.5f;
      if (sameRow) {
        EXPECT_GT(rects[i].x, rects[i - 1].xMax()) << "P" << i << " follows P" << i - 1;
        ++rows.back();
      } else {
        if (i > 0) {
          EXPECT_LT(rects[i].yMax(), rects[i - 1].y) << "P" << i << " starts a row below";
        }
        rows.push_back(1);
      }
      const float margin = 60.0f * c.scale * unit - 0.5f;
      EXPECT_GE(rects[i].x, area.x + margin) << "P" << i;
      EXPECT_LE(rects[i].xMax(), area.xMax() - margin) << "P" << i;
      EXPECT_GE(rects[i].y, area.y - 0.5f) << "P" << i;
      EXPECT_LE(rects[i].yMax(), area.yMax() + 0.5f) << "P" << i;
    }
    EXPECT_EQ(rows, c.rows);
    size_t first = 0;
    for (int count : rows) {
      const float middle = 0.5f * (rects[first].x + rects[first + count - 1].xMax());
      EXPECT_NEAR(middle, area.x + 0.5f * area.width, 0.5f) << "a row starting at P" << first;
      first += static_cast<size_t>(count);
    }
  }
}

}  // namespace
}  // namespace island
