#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class Animator;
class AnimatorController;
class ClipLibrary;
class Skeleton;

/// Poses a skeleton from an animator: samples the clip of the current state at the state's
/// normalised time and, right after a transition, cross-fades from the clip of the state it
/// left (which keeps playing through the fade). Clips are resolved once per state machine,
/// and the scratch buffers are kept, so posing allocates nothing once warmed up.
class CharacterPoser {
 public:
  /// Poses `skeleton` with clips from `clips`; both must outlive the poser.
  CharacterPoser(const Skeleton& skeleton, const ClipLibrary& clips);

  /// Local joint rotations and the root offset for the animator's pose. Without an animator,
  /// a state machine or a clip for its state: the rest pose (a state whose clip is missing
  /// counts as the rest pose in a fade, too). `rotations` holds one entry per joint.
  void SampleLocal(const Animator* animator, std::span<glm::quat> rotations, glm::vec3& root);
  /// Joint-to-character matrices for the animator's pose, one per joint (parents first).
  void Pose(const Animator* animator, std::span<glm::mat4> joints);
  /// Joint-to-character matrices for given local rotations and root offset.
  void Compose(std::span<const glm::quat> rotations, glm::vec3 root,
               std::span<glm::mat4> joints) const;

  /// The clip index (in the library) a state of a state machine plays, or -1.
  int ClipFor(const AnimatorController& controller, int state);

  const Skeleton& skeleton() const { return skeleton_; }

 private:
  const Skeleton& skeleton_;
  const ClipLibrary& clips_;
  // Clip index per state, per state machine seen (animators share their state machines).
  std::vector<std::pair<const AnimatorController*, std::vector<int>>> resolved_;
  std::vector<glm::quat> local_, from_;
};

}  // namespace engine
