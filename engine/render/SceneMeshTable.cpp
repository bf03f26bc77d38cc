#include "engine/render/SceneMeshTable.h"

#include <array>

namespace engine {

std::span<const SceneMeshTable::Entry> SceneMeshTable::Entries() {
  using F = Fit;
  // The island mesh is round and about 20 across; the walkable ground is a 60 x 60 square
  // walled in at its sides. Stretched so its dry top just reaches past the side walls, the
  // player never meets an invisible wall on open sand; only the far corners are shallows.
  static const std::array<Entry, 17> entries = {{
      {"island", "island", false, glm::vec4(1.0f), F::Footprint, 17.6f, {0, 0, 0}, false},
      // The island's beach is shaped to meet the water just below its top; the scene's sea
      // lies deeper, so it is lifted to that waterline.
      {"sea", "sea", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0.35f, 0}, false},
      // Spots are light blue plates that fill their trigger area, so a player sees where to stand.
      {"spot", "spot", false, {0.62f, 0.86f, 1.0f, 1.0f}, F::Footprint, 1.6f, {0, 0, 0}, false},
      {"palm", "palm", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      // Coconuts are unit-sized objects scaled down in their templates, centred on their origin.
      {"coconut", "coconut", false, glm::vec4(1.0f), F::Bounds, 0.24f, {0, 0, 0}, false},
      {"coconut_half", "coconut_half", false, glm::vec4(1.0f), F::Bounds, 0.25f, {0, 0, 0}, false},
      {"factory", "factory", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      {"basket", "basket", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      {"worker", "worker", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      {"nugget", "nugget", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      {"home", "home", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      {"hut", "hut", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, false},
      // The player wears red, helpers blue: the one you steer stands out in a crowd.
      {"character",
       kIdlePose,
       true,
       {1.0f, 0.33f, 0.28f, 1.0f},
       F::Natural,
       1.0f,
       {0, 0, 0},
       false},
      {"helper", kIdlePose, true, {0.30f, 0.66f, 1.0f, 1.0f}, F::Natural, 1.0f, {0, 0, 0}, false},
      // Upgrade zones: dashed rings as wide as their trigger, green for the manager, violet
      // for hiring.
      {"zone_manager",
       "zone",
       false,
       {0.35f, 0.85f, 0.35f, 1.0f},
       F::Footprint,
       2.0f,
       {0, 0, 0},
       false},
      {"zone_hr", "zone", false, {0.75f, 0.45f, 1.0f, 1.0f}, F::Footprint, 2.0f, {0, 0, 0}, false},
      {"max_marker", "marker_max", false, glm::vec4(1.0f), F::Natural, 1.0f, {0, 0, 0}, true},
  }};
  return entries;
}

const SceneMeshTable::Entry* SceneMeshTable::Find(std::string_view sceneName) {
  for (const Entry& e : Entries())
    if (e.sceneName == sceneName) return &e;
  return nullptr;
}

}  // namespace engine
