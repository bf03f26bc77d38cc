#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

class OverlayDrawer;
class Scene;
class SdlWindow;
class Transform;

/// The immediate-mode debug overlay (Dear ImGui) over a drawn frame: the behaviours of the
/// scene that implement OverlayDrawer lay out their widgets, and the result is drawn on top
/// of what the renderer drew, in the same GL context. In a window it takes the mouse and
/// keys through SDL; without one (a headless screenshot) it lays out the same widgets for the
/// drawable's size, with no pointer.
class DebugOverlay {
 public:
  /// Starts the overlay in the current GL context; `window` (may be null) feeds it input.
  /// The text is sized for `drawable`'s height. False with a one-line `error` on failure.
  bool Init(SdlWindow* window, glm::ivec2 drawable, std::string* error);
  /// Shuts the overlay down (the context must still be current).
  ~DebugOverlay();

  /// Lays out and draws the overlay of every OverlayDrawer in `scene` over the back buffer.
  /// Call after the renderer's EndFrame, before the frame is shown or captured. Returns the
  /// number of drawers called; with none, nothing is laid out or drawn.
  int Draw(Scene& scene, glm::ivec2 drawable, float dt);

 private:
  void Collect(Scene& scene);

  SdlWindow* window_ = nullptr;
  bool ready_ = false;
  bool sdl_ = false;
  int frames_ = 0;
  std::vector<OverlayDrawer*> drawers_;
  std::vector<const Transform*> stack_;
};

}  // namespace engine
