#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A scene or template file that cannot be loaded. what() is one line naming the file, the
/// object path, the component and field where that applies, and what was expected there, e.g.
///   assets/scenes/level.json: object "Managers/Director", component Director,
///   field "hero": expected an object with a Walker at path "Hero", found none
class SceneError : public std::runtime_error {
 public:
  /// Control characters in `message` (from names in the file) are escaped to keep it one line.
  explicit SceneError(const std::string& message);
};

}  // namespace engine
