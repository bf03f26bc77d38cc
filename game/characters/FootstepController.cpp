#include "game/characters/FootstepController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterMover.h"
#include "game/core/GameEvents.h"

namespace island {

namespace {
// Farther than this in one frame is not running but being put somewhere.
constexpr float kLongestFrameStep = 1.0f;
}  // namespace

void FootstepController::Describe(engine::FieldVisitor& v) {
  v.Field("stride", stride);
  v.Field("byPlayer", byPlayer);
}

void FootstepController::OnStart() {
  last_ = transform().position();
  mover_ = engine::Ref<engine::CharacterMover>(gameObject().GetComponent<engine::CharacterMover>());
  agent_ = engine::Ref<engine::NavMeshAgent>(gameObject().GetComponent<engine::NavMeshAgent>());
}

bool FootstepController::OnGround() const {
  // A helper is walked along the navigation mesh, which lies on the ground; its mover is only
  // its body, never moved, so it never says it is grounded.
  if (const engine::NavMeshAgent* agent = agent_.get(); agent && agent->isLive())
    return agent->isOnNavMesh();
  const engine::CharacterMover* mover = mover_.get();
  return !mover || mover->isGrounded();
}

void FootstepController::OnUpdate() {
  const glm::vec3 now = transform().position();
  glm::vec3 moved = now - last_;
  last_ = now;
  moved.y = 0.0f;
  const float distance = glm::length(moved);
  if (stride <= 0.0f || distance > kLongestFrameStep || !OnGround()) return;
  if (distance < 1e-4f) {
    // Standing still: the next run starts on a fresh stride, its first step a little later.
    travelled_ = 0.0f;
    return;
  }
  travelled_ += distance;
  if (travelled_ < stride) return;
  travelled_ -= stride;
  ++steps_;
  GameEvent step{GameEvent::Type::Footstep};
  step.amount = steps_ % 2 == 1 ? 1 : 2;
  step.position = now;
  step.byPlayer = byPlayer;
  GameEvents::Tell(scene(), step);
}

}  // namespace island
