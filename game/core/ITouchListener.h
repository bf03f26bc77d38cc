#pragma once

namespace island {

/// Hears the release of a touch while registered with the GameManager (the spot or factory
/// the player stands in).
class ITouchListener {
 public:
  virtual ~ITouchListener() = default;
  virtual void OnTouchUp() = 0;
};

}  // namespace island
