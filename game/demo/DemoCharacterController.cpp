/*
 * Moves whichever character the camera currently targets, once per update. Held keys become a
 * heading, the camera's axes turn it into a world direction, and the character turns and runs
 * along it. Jump and gravity act through verticalSpeed, which persists between frames. The result
 * goes to the CharacterMover if there is one, otherwise straight to the transform, and the
 * animator hears the speed last.
 */
#include "game/demo/DemoCharacterController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"
#include "game/demo/CameraLogic.h"

namespace island {

void DemoCharacterController::Describe(engine::FieldVisitor& v) {
  v.Field("m_cameraLogic", m_cameraLogic);
  v.Field("runSpeed", runSpeed);
  v.Field("walkSpeed", walkSpeed);
  v.Field("jumpSpeed", jumpSpeed);
  v.Field("gravity", gravity);
  v.Field("turnSpeed", turnSpeed);
}

// Opposite keys cancel, and W together with Up still counts once. W and D give (1, 1), longer than
// 1, which is why OnUpdate normalises before use.
glm::vec2 DemoCharacterController::KeyHeading(const engine::InputState& input) {
  namespace keys = engine::keys;
  glm::vec2 h(0.0f);
  if (input.GetKey('w') || input.GetKey(keys::kUp)) h.y += 1.0f;
  if (input.GetKey('s') || input.GetKey(keys::kDown)) h.y -= 1.0f;
  if (input.GetKey('d') || input.GetKey(keys::kRight)) h.x += 1.0f;
  if (input.GetKey('a') || input.GetKey(keys::kLeft)) h.x -= 1.0f;
  return h;
}

void DemoCharacterController::OnUpdate() {
  CameraLogic* logic = m_cameraLogic.get();
  engine::Transform* target = logic ? logic->CurrentTarget() : nullptr;
  if (target != steered) {
    // The one left behind stands still.
    if (steered)
      if (auto* a = steered->gameObject().GetComponent<engine::Animator>()) a->SetFloat("speed", 0);
    steered = target;
    // The vertical speed belongs to the character just left; the new one must not inherit its jump
    // or fall.
    verticalSpeed = 0.0f;
  }
  if (!target) return;
  const engine::InputState& input = scene().input();
  const float dt = scene().time().deltaTime;
  engine::GameObject& character = target->gameObject();
  auto* mover = character.GetComponent<engine::CharacterMover>();
  auto* animator = character.GetComponent<engine::Animator>();

  // Keys steer relative to the camera: up runs away from it, right to its right.
  glm::vec2 heading = KeyHeading(input);
  glm::vec3 move(0.0f);
  float speed = 0.0f;
  // Normalising a zero heading would give NaN, so without a direction the character keeps its
  // facing and speed stays 0.
  if (glm::dot(heading, heading) > 0.0f) {
    heading = glm::normalize(heading);
    const engine::Transform& camera = logic->transform();
    glm::vec3 ahead = camera.forward(), right = camera.right();
    // Flattened so that a camera looking down does not steer the character into the ground. An
    // axis that was nearly vertical has no usable length left and falls back to a fixed world
    // direction.
    ahead.y = right.y = 0.0f;
    ahead = glm::dot(ahead, ahead) > 1e-8f ? glm::normalize(ahead) : glm::vec3(0, 0, -1);
    right = glm::dot(right, right) > 1e-8f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    const glm::vec3 direction = glm::normalize(ahead * heading.y + right * heading.x);
    speed = input.GetKey(engine::keys::kLeftShift) ? walkSpeed : runSpeed;
    move = direction * speed;
    // Turn towards the heading at a bounded rate.
    const glm::quat wanted = engine::LookRotation(direction);
    const glm::quat now = target->rotation();
    // The abs treats q and -q as the same rotation and so yields the shorter turn; the min stops
    // rounding above 1 from making acos return NaN.
    const float angle =
        glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(now, wanted)))));
    const float step = turnSpeed * dt;
    // At 720 degrees per second a 1/60 s frame allows 12 degrees, so a 90 degree turn is blended
    // by 12 / 90. The first case also keeps a zero angle out of the division.
    target->SetRotation(angle <= step ? wanted : glm::slerp(now, wanted, step / angle));
  }
  const bool grounded = !mover || mover->isGrounded();
  if (grounded && input.GetKeyDown(engine::keys::kSpace)) {
    verticalSpeed = jumpSpeed;
    if (animator) animator->SetBool("jump", true);
  } else if (grounded && verticalSpeed < 0.0f) {
    verticalSpeed = -1.0f;  // a small push keeps the mover on the ground
  }
  // Gravity acts in the jump frame too: a start of 5.5 becomes about 5.17 after 1/60 s at 20 units
  // per second squared.
  verticalSpeed -= gravity * dt;
  move.y = verticalSpeed;
  if (mover) {
    mover->Move(move * dt);
    // Checked again after the move, so that landing drops the speed gathered in the fall.
    if (mover->isGrounded() && verticalSpeed < 0.0f) verticalSpeed = -1.0f;
  } else {
    glm::vec3 p = target->position() + move * dt;
    // Without a mover the plane y = 0 serves as the floor.
    if (p.y <= 0.0f) {
      p.y = 0.0f;
      verticalSpeed = std::max(verticalSpeed, 0.0f);
    }
    target->SetPosition(p);
  }
  // Reports the chosen ground speed, not the distance covered: 0 without a heading, otherwise
  // walkSpeed or runSpeed.
  if (animator) animator->SetFloat("speed", speed);
}

}  // namespace island
