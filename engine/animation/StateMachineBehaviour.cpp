/*
 * Gives the hooks empty defaults, so a behaviour overrides just those it needs.
 */
#include "engine/animation/StateMachineBehaviour.h"

namespace engine {

void StateMachineBehaviour::Describe(FieldVisitor&) {}
void StateMachineBehaviour::OnStateEnter(Animator&) {}
void StateMachineBehaviour::OnStateUpdate(Animator&) {}
void StateMachineBehaviour::OnStateExit(Animator&) {}

}  // namespace engine
