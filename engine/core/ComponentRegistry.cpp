/*
 * Keeps factories and scene requirements in two separate maps keyed by type name, so a requirement
 * can be declared before or after its type is registered. Lookups only read, and an unknown name
 * gives an empty result instead of an entry.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
  // Built on first use, so it is ready whichever caller comes first.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(std::string name, Factory factory) {
  factories_[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = factories_.find(name);
  return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) const {
  return factories_.find(name) != factories_.end();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : factories_) names.push_back(name);
  return names;
}

void ComponentRegistry::Require(std::string type, std::vector<std::string> needed) {
  // A second call for the same type replaces its list; nothing is merged.
  requirements_[std::move(type)] = std::move(needed);
}

const std::vector<std::string>& ComponentRegistry::Requirements(std::string_view type) const {
  // Static because the caller receives a reference that must outlive this call.
  static const std::vector<std::string> kNone;
  auto it = requirements_.find(type);
  return it == requirements_.end() ? kNone : it->second;
}

}  // namespace engine
