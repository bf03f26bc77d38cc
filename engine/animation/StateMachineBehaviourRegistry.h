#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"

namespace engine {

/// State behaviour types by the names controller definitions use. The game registers its
/// own once at start-up, before any animator is created.
class StateMachineBehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
  using Copier =
      std::function<std::unique_ptr<StateMachineBehaviour>(const StateMachineBehaviour&)>;

  /// The process-wide registry.
  static StateMachineBehaviourRegistry& Global();

  /// Registers T under T::kTypeName (registering a name again replaces it).
  template <class T>
  void Register() {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>,
                  "T must derive from StateMachineBehaviour");
    static_assert(std::is_copy_constructible_v<T>,
                  "animators copy state behaviours from a prototype");
    Register(
        T::kTypeName, [] { return std::make_unique<T>(); },
        [](const StateMachineBehaviour& prototype) {
          return std::make_unique<T>(static_cast<const T&>(prototype));
        });
  }
  /// Registers a type by name with its factory and its copier.
  void Register(std::string name, Factory factory, Copier copier);

  /// A new behaviour of the named type with its defaults, or nullptr when the name is unknown.
  std::unique_ptr<StateMachineBehaviour> Create(std::string_view name) const;
  /// A copy of `prototype` (whose type must be registered), or nullptr when it is not.
  std::unique_ptr<StateMachineBehaviour> Copy(const StateMachineBehaviour& prototype) const;
  /// Whether the name is registered.
  bool Has(std::string_view name) const;
  /// Every registered name, sorted (for error messages).
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    Factory create;
    Copier copy;
  };
  std::map<std::string, Entry, std::less<>> types_;
};

}  // namespace engine
