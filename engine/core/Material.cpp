#include "engine/core/Material.h"

namespace engine {

std::shared_ptr<const Material> MaterialLibrary::Register(const std::string& name, Color color) {
  auto [it, added] = materials_.try_emplace(name);
  if (added) it->second = std::make_shared<Material>(Material{name, color});
  it->second->color = color;
  return it->second;
}

std::shared_ptr<const Material> MaterialLibrary::Find(std::string_view name) const {
  // Looked up when a behaviour is set up, never per frame, so a string key is fine.
  auto it = materials_.find(std::string(name));
  return it == materials_.end() ? nullptr : it->second;
}

}  // namespace engine
