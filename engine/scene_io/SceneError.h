#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A scene or template file that cannot be loaded. what() is one line naming the file, the
/// object path, the component and field where that applies, and what was expected there, e.g.
///   assets/scenes/island.json: object "Managers/GameManager", component GameManager,
///   field "playerController": expected an object with a PlayerController at path "Player", found
///   none
class SceneError : public std::runtime_error {
 public:
  /// Control characters in `message` (from names in the file) are escaped to keep it one line.
  explicit SceneError(const std::string& message);
};

}  // namespace engine
