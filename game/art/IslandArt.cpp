#include "game/art/IslandArt.h"

#include "engine/render/Renderer.h"
#include "engine/render/SceneMeshTable.h"
#include "game/art/IslandMeshes.h"
#include "game/art/SignArt.h"
#include "game/art/TribuneArt.h"

namespace island {
namespace {

// Character poses by animator state; a running character bobs this high at each stride.
constexpr float kStrideBob = 0.07f;

std::vector<engine::SceneMeshTable::Pose> CharacterPoses() {
  return {{"run", "character_run", kStrideBob},
          {"hold", "character_hold", 0.0f},
          {"run_hold", "character_hold", kStrideBob}};
}

}  // namespace

void AddIslandLooks(engine::SceneMeshTable& looks) {
  using F = engine::SceneMeshTable::Fit;
  using Entry = engine::SceneMeshTable::Entry;
  const glm::vec4 white(1.0f);
  // The island mesh is round and about 20 across; the walkable ground is a 60 x 60 square
  // walled in at its sides. Stretched so its dry top just reaches past the side walls, the
  // player never meets an invisible wall on open sand; only the far corners are shallows.
  const Entry entries[] = {
      {"island", "island", {}, white, F::Footprint, 17.6f, {0, 0, 0}, false},
      // The island's beach is shaped to meet the water just below its top; the scene's sea
      // lies deeper, so it is lifted to that waterline.
      {"sea", "sea", {}, white, F::Natural, 1.0f, {0, 0.35f, 0}, false},
      // Spots are light blue plates that fill their trigger area, so a player sees where to stand.
      {"spot", "spot", {}, {0.62f, 0.86f, 1.0f, 1.0f}, F::Footprint, 1.6f, {0, 0, 0}, false},
      {"palm", "palm", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      // Coconuts are unit-sized objects scaled down in their templates, centred on their origin.
      {"coconut", "coconut", {}, white, F::Bounds, 0.24f, {0, 0, 0}, false},
      {"coconut_half", "coconut_half", {}, white, F::Bounds, 0.25f, {0, 0, 0}, false},
      {"factory", "factory", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"basket", "basket", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"worker", "worker", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"nugget", "nugget", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"home", "home", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"hut", "hut", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      // The player wears red, helpers blue: the one you steer stands out in a crowd.
      {"character",
       "character_idle",
       CharacterPoses(),
       {1.0f, 0.33f, 0.28f, 1.0f},
       F::Natural,
       1.0f,
       {0, 0, 0},
       false},
      {"helper",
       "character_idle",
       CharacterPoses(),
       {0.30f, 0.66f, 1.0f, 1.0f},
       F::Natural,
       1.0f,
       {0, 0, 0},
       false},
      // Supporters in the crowd (and on the character demo's stage) wear their own colour; the
      // single mesh stands in where no rig is installed.
      {"supporter", "character_idle", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      // Upgrade zones: dashed rings as wide as their trigger, green for the manager, violet
      // for hiring.
      {"zone_manager",
       "zone",
       {},
       {0.35f, 0.85f, 0.35f, 1.0f},
       F::Footprint,
       2.0f,
       {0, 0, 0},
       false},
      {"zone_hr", "zone", {}, {0.75f, 0.45f, 1.0f, 1.0f}, F::Footprint, 2.0f, {0, 0, 0}, false},
      {"max_marker", "marker_max", {}, white, F::Natural, 1.0f, {0, 0, 0}, true},
      {"confetti", "confetti", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"coin_piece", "nugget", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
      {"crown", "crown", {}, white, F::Natural, 1.0f, {0, 0, 0}, false},
  };
  // A look already in the table (one a tool put there first) stays.
  for (const Entry& e : entries) looks.Add(e);
  TribuneArt::AddLooks(looks);
  SignArt::AddLooks(looks);
}

bool RegisterIslandArt(engine::Renderer& renderer, engine::SceneMeshTable& looks,
                       std::string* error) {
  for (std::span<const IslandMeshes::Entry> catalog :
       {IslandMeshes::Catalog(), TribuneArt::Catalog(), SignArt::Catalog()}) {
    for (const IslandMeshes::Entry& entry : catalog) {
      // A renderer that already has the island (a second view on it) keeps its meshes.
      if (renderer.FindMesh(entry.name) != engine::kNoMesh) continue;
      if (renderer.AddMesh(entry.name, entry.build(), entry.castsShadow, error) == engine::kNoMesh)
        return false;
    }
  }
  AddIslandLooks(looks);
  return true;
}

}  // namespace island
