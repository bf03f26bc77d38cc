/*
 * Writes the negation of `status` on entry and again on every update, so a value set elsewhere
 * lasts only until the next update.
 */
#include "game/characters/BoolOperator2.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"

namespace island {

void BoolOperator2::Describe(engine::FieldVisitor& v) {
  v.Field("boolName", boolName);
  v.Field("status", status);
}

void BoolOperator2::OnStateEnter(engine::Animator& animator) {
  animator.SetBool(boolName, !status);
}

void BoolOperator2::OnStateUpdate(engine::Animator& animator) {
  animator.SetBool(boolName, !status);
}

}  // namespace island
