/*
 * Maps type names to a factory and a copier, so behaviours can be created from a definition's
 * words and copied through a base reference.
 */
#include "engine/animation/StateMachineBehaviourRegistry.h"

namespace engine {

StateMachineBehaviourRegistry& StateMachineBehaviourRegistry::Global() {
  // Built on the first call, so registration works even during static initialisation.
  static StateMachineBehaviourRegistry registry;
  return registry;
}

void StateMachineBehaviourRegistry::Register(std::string name, Factory factory, Copier copier) {
  types_[std::move(name)] = Entry{std::move(factory), std::move(copier)};
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Create(
    std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.create();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Copy(
    const StateMachineBehaviour& prototype) const {
  // The copier is chosen by TypeName() and casts without a check, so a class must return the name
  // it was registered under.
  auto it = types_.find(prototype.TypeName());
  return it == types_.end() ? nullptr : it->second.copy(prototype);
}

bool StateMachineBehaviourRegistry::Has(std::string_view name) const {
  return types_.find(name) != types_.end();
}

std::vector<std::string> StateMachineBehaviourRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : types_) names.push_back(name);
  return names;
}

}  // namespace engine
