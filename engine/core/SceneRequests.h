#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

class Scene;

/// What a scene asks of the program that runs it: to open another scene over it (the word round
/// from the island), or to close and go back to the scene under it. Asked during a frame, done
/// by the program after the frame's step, never in the middle of one. Reached as
/// scene.Service<SceneRequests>().
class SceneRequests {
 public:
  explicit SceneRequests(Scene&) {}

  /// Asks for the scene `name` (assets/scenes/NAME.json) over this one.
  void Open(std::string name) { open_ = std::move(name); }
  /// Asks to close this scene and go back to the one under it (nothing when there is none).
  void Close() {
    if (canClose_) close_ = true;
  }
  /// Whether this scene was opened over another, so that Close goes back to it.
  bool canClose() const { return canClose_; }
  /// Said by the program that opened this scene over another.
  void SetCanClose(bool canClose) { canClose_ = canClose; }

  /// The program takes the requests after a step (each once).
  std::optional<std::string> TakeOpen() { return std::exchange(open_, std::nullopt); }
  bool TakeClose() { return std::exchange(close_, false); }

 private:
  std::optional<std::string> open_;
  bool close_ = false;
  bool canClose_ = false;
};

}  // namespace engine
