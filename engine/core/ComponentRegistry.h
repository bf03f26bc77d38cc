#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// Component types by the names scene files use. Each module registers its components once
/// at start-up (RegisterCoreComponents, the physics module's, the game's...).
///
/// A registered class declares `static constexpr const char* kTypeName = "Name";` and
/// returns it from TypeName().
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  /// The process-wide registry.
  static ComponentRegistry& Global();

  template <class T>
  void Register() {
    Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
  void Register(std::string name, Factory factory);

  /// A new component of the named type, or nullptr when the name is unknown.
  std::unique_ptr<Component> Create(std::string_view name) const;
  bool Has(std::string_view name) const;
  /// Every registered name, sorted (for error messages).
  std::vector<std::string> Names() const;

  /// Declares that a component of type `type` reaches for a component of each type in `needed`
  /// somewhere in its scene (the singletons it uses): the scene loader refuses a scene that
  /// has the one without the others.
  void Require(std::string type, std::vector<std::string> needed);
  /// What `type` needs in its scene (empty when nothing).
  const std::vector<std::string>& Requirements(std::string_view type) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  std::map<std::string, std::vector<std::string>, std::less<>> requirements_;
};

}  // namespace engine
