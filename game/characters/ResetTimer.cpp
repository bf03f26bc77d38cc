/*
 * Keeps a running total in a member and copies it into the animator parameter on every state
 * update.
 */
#include "game/characters/ResetTimer.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Scene.h"

namespace island {

void ResetTimer::Describe(engine::FieldVisitor& v) { v.Field("timerName", timerName); }

void ResetTimer::OnStateUpdate(engine::Animator& animator) {
  time += animator.scene().time().deltaTime;
  animator.SetFloat(timerName, time);
}

void ResetTimer::OnStateExit(engine::Animator& animator) {
  // Without clearing the member too, the next visit would resume from the old total.
  time = 0;
  animator.SetFloat(timerName, 0.0f);
}

}  // namespace island
