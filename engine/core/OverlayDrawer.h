#pragma once

namespace engine {

/// A behaviour that draws on the immediate-mode debug overlay implements this: the overlay
/// calls OnOverlay once per drawn frame, for every live component of the scene that has it,
/// in hierarchy order, between the overlay's frame start and its end (so it may call the
/// overlay toolkit's widgets directly). Nothing calls it when no overlay is drawn (a headless
/// run without a screenshot).
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  /// Draws this behaviour's part of the overlay.
  virtual void OnOverlay() = 0;
};

}  // namespace engine
