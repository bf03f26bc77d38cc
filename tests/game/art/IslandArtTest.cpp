/*
 * Checks that the table of looks, the mesh catalogues and the JSON asset files agree on names,
 * which are plain strings that no compiler can match up. The helpers walk parsed files recursively
 * and gather mesh or animator state names into sets. One test then compares those sets with the
 * looks in both directions, and the other compares pose states with the states the files define.
 * Both first make sure that something was collected, since a loop over an empty set would pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/render/SceneMeshTable.h"
#include "game/art/IslandArt.h"
#include "game/art/IslandMeshes.h"
#include "game/art/SignArt.h"
#include "game/art/TribuneArt.h"

namespace island {
namespace {

// Every "mesh" value anywhere in a scene or template file.
void CollectMeshNames(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      // The walk goes on into the value even after a match, so meshes nested at any depth are
      // found. A mesh value that is not a string is not recorded, only searched.
      if (key == "mesh" && value.is_string()) out.insert(value.get<std::string>());
      CollectMeshNames(value, out);
    }
  } else if (j.is_array()) {
    for (const auto& value : j) CollectMeshNames(value, out);
  }
}

// The names of every animator state ("states": [{"name": ...}]) anywhere in a file.
void CollectStateNames(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (key == "states" && value.is_array()) {
        // Entries without a name are skipped, but a name that is not a string makes get throw,
        // which fails the test.
        for (const auto& state : value)
          if (state.is_object() && state.contains("name"))
            out.insert(state["name"].get<std::string>());
      }
      CollectStateNames(value, out);
    }
  } else if (j.is_array()) {
    for (const auto& value : j) CollectStateNames(value, out);
  }
}

void ForEachAssetFile(const std::function<void(const nlohmann::json&)>& visit) {
  const std::filesystem::path assets = ISLAND_ASSET_DIR;
  for (const char* folder : {"scenes", "templates", "animators"}) {
    // Only files directly in each folder are visited, not those in subfolders. A missing folder or
    // malformed JSON throws, so it fails the test instead of shrinking the set.
    for (const auto& file : std::filesystem::directory_iterator(assets / folder)) {
      if (file.path().extension() != ".json") continue;
      std::ifstream in(file.path());
      visit(nlohmann::json::parse(in));
    }
  }
}

TEST(IslandArtTest, EveryLookNamesAnIslandMeshAndEveryMeshTheFilesUseHasALook) {
  engine::SceneMeshTable looks;
  AddIslandLooks(looks);
  std::set<std::string> meshes;
  // A look may draw on any of the three catalogues, so their names are pooled before the lookup.
  for (const auto& entry : IslandMeshes::Catalog()) meshes.insert(std::string(entry.name));
  for (const auto& entry : TribuneArt::Catalog()) meshes.insert(std::string(entry.name));
  for (const auto& entry : SignArt::Catalog()) meshes.insert(std::string(entry.name));
  for (const auto& look : looks.Entries()) {
    EXPECT_TRUE(meshes.count(look.mesh)) << look.sceneName << " -> " << look.mesh;
    for (const auto& pose : look.poses)
      EXPECT_TRUE(meshes.count(pose.mesh)) << look.sceneName << " in " << pose.state;
  }

  std::set<std::string> used;
  ForEachAssetFile([&](const nlohmann::json& j) { CollectMeshNames(j, used); });
  ASSERT_GT(used.size(), 10u) << "the files name the island's meshes";
  for (const std::string& name : used) EXPECT_NE(looks.Find(name), nullptr) << name;
}

TEST(IslandArtTest, EveryPoseFollowsAnAnimatorStateTheFilesHave) {
  // A state renamed in the files would silently freeze the characters in their idle pose.
  std::set<std::string> states;
  ForEachAssetFile([&](const nlohmann::json& j) { CollectStateNames(j, states); });
  // Finding the idle state shows that the collector works before the poses are judged by its
  // result.
  ASSERT_TRUE(states.count("idle"));
  engine::SceneMeshTable looks;
  AddIslandLooks(looks);
  int poses = 0;
  for (const auto& look : looks.Entries()) {
    for (const auto& pose : look.poses) {
      ++poses;
      EXPECT_TRUE(states.count(pose.state)) << look.sceneName << " in " << pose.state;
    }
  }
  EXPECT_GT(poses, 0);
}

}  // namespace
}  // namespace island
