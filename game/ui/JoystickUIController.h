#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace island {

class PlayerController;

/// The virtual stick a steering finger holds: a ring where the finger went down and a knob that
/// follows the finger, kept inside the ring; both gone when the finger lifts. It only shows
/// what the player character reads from the touch, so steering is exactly as without it.
class JoystickUIController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "JoystickUIController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // Scene configuration.
  engine::Ref<engine::RectTransform> ring;  ///< Drawn at the touch-down point.
  engine::Ref<engine::RectTransform> knob;  ///< Follows the finger inside the ring.
  engine::Ref<PlayerController> player;     ///< Whose touch it shows.
  float radius = 110.0f;  ///< How far the knob's centre may leave the ring's, canvas units.

  /// Where the knob goes for a finger at `finger` that went down at `down` (screen pixels),
  /// with `reach` pixels of room: the finger itself, or the point of the ring toward it.
  static glm::vec2 KnobPosition(glm::vec2 down, glm::vec2 finger, float reach);

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void Show(bool shown);
  bool shown_ = true;  // so the first frame hides both
};

}  // namespace island
