/*
 * Turns an animator's current state and any running fade into joint matrices. Pose calls
 * SampleLocal to fill local rotations and a root offset, then Compose chains them down the
 * hierarchy. ClipFor maps states to clip indices through a cache held in the poser. That cache and
 * the scratch buffers are shared between calls, so two threads must not pose through one instance
 * at the same time.
 */
#include "engine/animation/CharacterPoser.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/animation/Skeleton.h"

namespace engine {

CharacterPoser::CharacterPoser(const Skeleton& skeleton, const ClipLibrary& clips)
    : skeleton_(skeleton), clips_(clips), local_(skeleton.size()), from_(skeleton.size()) {}

int CharacterPoser::ClipFor(const AnimatorController& controller, int state) {
  // Entries are keyed by the controller's address and not refreshed, so clips must be loaded
  // before a controller is first posed: a state resolved to -1 stays -1.
  for (const auto& [c, clips] : resolved_)
    if (c == &controller) return state >= 0 && size_t(state) < clips.size() ? clips[state] : -1;
  std::vector<int> clips;
  clips.reserve(controller.states().size());
  for (const AnimatorController::State& s : controller.states()) {
    const int clip = clips_.Find(s.clip);
    // A clip made for another rig cannot pose this one.
    clips.push_back(clip >= 0 && clips_.clip(clip).jointCount() == skeleton_.size() ? clip : -1);
  }
  resolved_.emplace_back(&controller, std::move(clips));
  const auto& list = resolved_.back().second;
  return state >= 0 && size_t(state) < list.size() ? list[state] : -1;
}

void CharacterPoser::SampleLocal(const Animator* animator, std::span<glm::quat> rotations,
                                 glm::vec3& root) {
  for (glm::quat& q : rotations) q = glm::quat(1, 0, 0, 0);
  root = glm::vec3(0.0f);
  const AnimatorController* controller = animator ? animator->definition() : nullptr;
  if (!controller || animator->currentStateIndex() < 0) return;
  const int state = animator->currentStateIndex();
  const int clip = ClipFor(*controller, state);
  if (clip >= 0)
    clips_.clip(clip).Sample(animator->normalizedTime(), controller->states()[state].loop,
                             rotations, root);
  const int fromState = animator->fadeFromState();
  if (fromState < 0) return;
  const float w = animator->fadeWeight();
  const int fromClip = ClipFor(*controller, fromState);
  glm::vec3 fromRoot(0.0f);
  // from_ still holds the previous fade's pose; resetting it makes a missing clip fade from the
  // rest pose.
  for (glm::quat& q : from_) q = glm::quat(1, 0, 0, 0);
  if (fromClip >= 0)
    clips_.clip(fromClip).Sample(animator->fadeFromNormalizedTime(),
                                 controller->states()[fromState].loop, from_, fromRoot);
  const size_t n = std::min(rotations.size(), from_.size());
  // A weight of 0 gives the old pose and 1 the new one. With root heights 2 (old) and 4 (new), a
  // weight of 0.25 gives 2.5.
  for (size_t j = 0; j < n; ++j) rotations[j] = glm::slerp(from_[j], rotations[j], w);
  root = glm::mix(fromRoot, root, w);
}

void CharacterPoser::Compose(std::span<const glm::quat> rotations, glm::vec3 root,
                             std::span<glm::mat4> joints) const {
  const auto all = skeleton_.joints();
  const size_t n = std::min({all.size(), rotations.size(), joints.size()});
  for (size_t j = 0; j < n; ++j) {
    glm::vec3 offset = all[j].offset;
    if (j == 0) offset += root;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(rotations[j]);
    // The parent's matrix is already final here because AddJoint accepts only parents added
    // earlier; the root has parent -1 and keeps its local matrix.
    joints[j] = all[j].parent >= 0 ? joints[size_t(all[j].parent)] * local : local;
  }
}

void CharacterPoser::Pose(const Animator* animator, std::span<glm::mat4> joints) {
  glm::vec3 root;
  SampleLocal(animator, local_, root);
  Compose(local_, root, joints);
}

}  // namespace engine
