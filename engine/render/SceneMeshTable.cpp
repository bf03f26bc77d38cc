/*
 * Keeps looks in the order added, refusing empty or repeated scene names, and finds them by linear
 * search.
 */
#include "engine/render/SceneMeshTable.h"

namespace engine {

bool SceneMeshTable::Add(Entry entry, std::string* error) {
  if (entry.sceneName.empty()) {
    if (error) *error = "a scene mesh look needs a scene mesh name";
    return false;
  }
  if (Find(entry.sceneName)) {
    if (error) *error = "scene mesh \"" + entry.sceneName + "\" already has a look";
    return false;
  }
  entries_.push_back(std::move(entry));
  return true;
}

const SceneMeshTable::Entry* SceneMeshTable::Find(std::string_view sceneName) const {
  for (const Entry& e : entries_)
    if (e.sceneName == sceneName) return &e;
  return nullptr;
}

}  // namespace engine
