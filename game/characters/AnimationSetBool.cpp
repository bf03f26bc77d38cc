/*
 * Clears the named animator bool each time its state is entered; nothing here sets it to true.
 */
#include "game/characters/AnimationSetBool.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"

namespace island {

void AnimationSetBool::Describe(engine::FieldVisitor& v) { v.Field("m_boolName", m_boolName); }

void AnimationSetBool::OnStateEnter(engine::Animator& animator) {
  animator.SetBool(m_boolName, false);
}

}  // namespace island
