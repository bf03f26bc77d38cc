#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/InputState.h"
#include "engine/core/Ref.h"

namespace island {

class CameraLogic;

/// Lets the tester steer the character the demo camera looks at: WASD or the arrow keys run
/// (relative to the camera), Left Shift slows the run to a walk, Space jumps. The animator of
/// the character hears "speed" (units per second over the ground) and the one-shot bool "jump".
/// Characters the camera leaves stop where they are.
class DemoCharacterController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "DemoCharacterController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // --- Set by the scene ---
  engine::Ref<CameraLogic> m_cameraLogic;  ///< Whose current target is steered.
  float runSpeed = 5.0f;                   ///< Units per second with a direction key held.
  float walkSpeed = 1.5f;                  ///< Units per second with Left Shift held as well.
  float jumpSpeed = 5.5f;                  ///< Upward speed a jump starts with, units per second.
  float gravity = 20.0f;                   ///< Downward acceleration, units per second squared.
  float turnSpeed = 720.0f;  ///< Degrees per second the character turns towards its heading.

  /// The direction keys held now as a heading on the ground (x right, y away from the
  /// camera; not normalised), for a frame's input.
  static glm::vec2 KeyHeading(const engine::InputState& input);

  void OnUpdate() override;

 private:
  engine::Transform* steered = nullptr;  // the character moved last frame
  float verticalSpeed = 0.0f;
};

}  // namespace island
