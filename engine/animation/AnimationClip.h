#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

/// Keyframed joint rotations and a root offset over one pass of an animator state, read from a
/// clip file. Times are normalised (0 at the state's start, 1 at the end of one pass), so the
/// state's length and speed set how fast a clip plays and one clip serves any pace.
///
/// File form (one clip per file, named after the file):
///
///   { "rig": "humanoid",
///     "times": [0, 0.5, 1],
///     "joints": { "thigh_l": [[-30, 0, 0], [30, 0, 0], [-30, 0, 0]], ... },
///     "root":   [[0, 0, 0], [0, 0.05, 0], [0, 0, 0]] }
///
/// "times" rise strictly from 0 to 1. Every joint track gives one rotation per time as Euler
/// degrees [x, y, z] in the scene files' convention (about z, then x, then y), relative to
/// the joint's rest orientation; joints without a track keep their rest pose. "root" (optional)
/// gives one offset per time in units, added to the root joint's rest position. Keys are
/// joined by spherical interpolation; "smooth": true eases in and out of every key instead.
class AnimationClip {
 public:
  /// Reads a clip for `skeleton`. Throws std::invalid_argument with a one-line message that
  /// starts with `source` and names the key at fault.
  static AnimationClip Parse(const nlohmann::json& file, const Skeleton& skeleton, std::string name,
                             const std::string& source);

  /// Samples at normalised time `t`: wrapped into one pass when `loop`, else held at the ends.
  /// Writes every joint's local rotation (rest for untracked joints) and the root offset.
  /// `rotations` holds one entry per joint of the skeleton the clip was read for.
  void Sample(float t, bool loop, std::span<glm::quat> rotations, glm::vec3& root) const;

  /// The clip's name (its file's stem: "run", "Wave").
  const std::string& name() const { return name_; }
  /// Number of joints of the skeleton it was read for.
  size_t jointCount() const { return jointCount_; }
  /// Key times, normalised.
  std::span<const float> times() const { return times_; }

 private:
  std::string name_;
  size_t jointCount_ = 0;
  bool smooth_ = false;
  std::vector<float> times_;
  std::vector<int> joints_;      // tracked joints
  std::vector<glm::quat> keys_;  // per tracked joint, one per time (joint-major)
  std::vector<glm::vec3> root_;  // one per time, or empty
};

}  // namespace engine
