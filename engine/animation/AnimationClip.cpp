/*
 * Reads a keyframed clip from JSON and blends its keys into a pose. Parse throws on the first
 * fault it finds, so a clip it returns has at least two strictly rising times from 0 to 1 and one
 * key per time in each track. Sample relies on this when it picks a key span and divides by its
 * length. The rotation keys lie in one flat array, where track j starts at j * n for n times.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/animation/Skeleton.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

using json = nlohmann::json;

[[noreturn]] void Fail(const std::string& source, const std::string& path,
                       const std::string& what) {
  throw std::invalid_argument(source + ": " + path + ": " + what);
}

[[noreturn]] void Expected(const std::string& source, const std::string& path,
                           const std::string& what, const json& found) {
  Fail(source, path, "expected " + what + ", found " + JsonFieldReader::Found(found));
}

glm::vec3 ReadVec3(const json& v, const std::string& source, const std::string& path,
                   const char* what) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    Expected(source, path, what, v);
  glm::vec3 out(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  // Checked after the conversion to float, because a finite JSON number such as 1e300 can overflow
  // to infinity there.
  if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z))
    Expected(source, path, what, v);
  return out;
}

}  // namespace

AnimationClip AnimationClip::Parse(const json& file, const Skeleton& skeleton, std::string name,
                                   const std::string& source) {
  if (!file.is_object()) Expected(source, "clip", "an object", file);
  // Unknown keys are refused so that a misspelt optional key is reported instead of silently
  // ignored.
  for (const auto& [key, value] : file.items()) {
    (void)value;
    if (key != "rig" && key != "times" && key != "joints" && key != "root" && key != "smooth")
      Fail(source, key, "unknown key (clip keys: rig, times, joints, root, smooth)");
  }
  const auto rig = file.find("rig");
  if (rig == file.end()) Fail(source, "rig", "missing (the rig the clip was made for)");
  if (!rig->is_string() || rig->get<std::string>() != skeleton.name())
    Expected(source, "rig", "\"" + skeleton.name() + "\"", *rig);

  AnimationClip clip;
  clip.name_ = std::move(name);
  clip.jointCount_ = skeleton.size();
  if (auto s = file.find("smooth"); s != file.end()) {
    if (!s->is_boolean()) Expected(source, "smooth", "true or false", *s);
    clip.smooth_ = s->get<bool>();
  }

  const auto times = file.find("times");
  if (times == file.end()) Fail(source, "times", "missing");
  if (!times->is_array() || times->size() < 2)
    Expected(source, "times", "an array of at least two normalised times", *times);
  for (size_t i = 0; i < times->size(); ++i) {
    const json& t = (*times)[i];
    const std::string path = "times[" + std::to_string(i) + "]";
    if (!t.is_number()) Expected(source, path, "a number", t);
    const float value = t.get<float>();
    // The comparison is made on floats, so two JSON times that round to the same float are refused
    // too; equal neighbours would make Sample divide by zero. The negated form also refuses NaN.
    if (!clip.times_.empty() && !(value > clip.times_.back()))
      Fail(source, path,
           "times must rise (" + std::to_string(value) + " after " +
               std::to_string(clip.times_.back()) + ")");
    clip.times_.push_back(value);
  }
  if (clip.times_.front() != 0.0f) Fail(source, "times[0]", "the first time must be 0");
  if (clip.times_.back() != 1.0f)
    Fail(source, "times[" + std::to_string(clip.times_.size() - 1) + "]",
         "the last time must be 1 (one pass of the state)");
  const size_t n = clip.times_.size();

  if (auto joints = file.find("joints"); joints != file.end()) {
    if (!joints->is_object()) Expected(source, "joints", "an object of joint tracks", *joints);
    for (const auto& [jointName, track] : joints->items()) {
      const std::string path = "joints." + jointName;
      const int joint = skeleton.Find(jointName);
      if (joint < 0) Fail(source, path, "rig " + skeleton.name() + " has no such joint");
      if (!track.is_array() || track.size() != n)
        Expected(source, path, "one [x, y, z] rotation per time (" + std::to_string(n) + ")",
                 track);
      // joints_ and keys_ must grow together: a joint's position in joints_ is what locates its
      // track in keys_.
      clip.joints_.push_back(joint);
      for (size_t i = 0; i < n; ++i)
        clip.keys_.push_back(QuatFromEuler(ReadVec3(
            track[i], source, path + "[" + std::to_string(i) + "]", "[x, y, z] in degrees")));
    }
  }
  if (auto root = file.find("root"); root != file.end()) {
    if (!root->is_array() || root->size() != n)
      Expected(source, "root", "one [x, y, z] offset per time (" + std::to_string(n) + ")", *root);
    for (size_t i = 0; i < n; ++i)
      clip.root_.push_back(
          ReadVec3((*root)[i], source, "root[" + std::to_string(i) + "]", "[x, y, z] in units"));
  }
  // Neighbouring keys on the same side of the sphere, so every blend takes the short way.
  for (size_t j = 0; j < clip.joints_.size(); ++j)
    for (size_t i = 1; i < n; ++i) {
      // q and -q are the same rotation, so the flip changes no pose. Going upward compares each
      // key with a predecessor whose sign is already settled.
      glm::quat& q = clip.keys_[j * n + i];
      if (glm::dot(clip.keys_[j * n + i - 1], q) < 0.0f) q = -q;
    }
  return clip;
}

void AnimationClip::Sample(float t, bool loop, std::span<glm::quat> rotations,
                           glm::vec3& root) const {
  if (loop) {
    // Leaves the fraction: 2.25 becomes 0.25, -0.25 becomes 0.75, and exactly 1 becomes 0, the
    // start of the pass.
    t -= std::floor(t);
  } else {
    t = std::clamp(t, 0.0f, 1.0f);
  }
  // NaN passes through both branches and a looped infinity turns into NaN, so this check has to
  // follow them.
  if (!std::isfinite(t)) t = 0.0f;
  // The key span holding t: times_[k] <= t < times_[k + 1].
  const size_t n = times_.size();
  const size_t k = size_t(std::upper_bound(times_.begin(), times_.end(), t) - times_.begin());
  // With times 0, 0.5, 1 and t = 0.75, k is 2, i0 is 1 and u becomes 0.5. At t = 1, k is 3, and
  // the cap n - 2 keeps i0 + 1 inside the array.
  const size_t i0 = std::min(k == 0 ? 0 : k - 1, n - 2);
  float u = (t - times_[i0]) / (times_[i0 + 1] - times_[i0]);
  u = std::clamp(u, 0.0f, 1.0f);
  // The blend starts and ends with zero slope: 0.25 becomes 0.15625, while 0.5 stays as it is.
  if (smooth_) u = u * u * (3.0f - 2.0f * u);

  const size_t count = std::min(rotations.size(), jointCount_);
  // Keys are relative to the rest orientation, so the identity is the rest pose for joints that no
  // track overwrites below.
  for (size_t j = 0; j < count; ++j) rotations[j] = glm::quat(1, 0, 0, 0);
  for (size_t j = 0; j < joints_.size(); ++j) {
    // A span shorter than the skeleton simply loses the joints beyond its end.
    if (size_t(joints_[j]) >= count) continue;
    const glm::quat& a = keys_[j * n + i0];
    const glm::quat& b = keys_[j * n + i0 + 1];
    rotations[size_t(joints_[j])] = glm::slerp(a, b, u);
  }
  root = root_.empty() ? glm::vec3(0.0f) : glm::mix(root_[i0], root_[i0 + 1], u);
}

}  // namespace engine
