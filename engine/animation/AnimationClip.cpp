/*
 * Turns a clip's JSON into checked key tracks and samples them into a pose. Parse throws on the
 * first fault, so Sample can rely on what it checked: at least two strictly rising times from 0 to
 * 1, and neighbouring rotation keys on the same side of the sphere. Rotations sit in one
 * joint-major array: with n times, key i of tracked joint j is keys_[j * n + i], and joints_ maps
 * j to the skeleton's joint index.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/animation/Skeleton.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

using json = nlohmann::json;

std::string Item(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// One key per time: `count` arrays of [x, y, z].
std::vector<glm::vec3> ReadKeys(const JsonFieldReader& reader, const std::string& path,
                                const json& track, size_t count, const char* per,
                                const char* what) {
  if (!track.is_array() || track.size() != count)
    reader.Expected(
        path, std::string("one [x, y, z] ") + per + " per time (" + std::to_string(count) + ")",
        track);
  std::vector<glm::vec3> keys(count);
  for (size_t i = 0; i < count; ++i) {
    float f[3];
    if (!JsonValues::ReadFloats(track[i], 3, f)) reader.Expected(Item(path, i), what, track[i]);
    keys[i] = {f[0], f[1], f[2]};
  }
  return keys;
}

}  // namespace

AnimationClip AnimationClip::Parse(const json& file, const Skeleton& skeleton, std::string name,
                                   const std::string& source) {
  // Field errors worded as every file's, after the clip's source.
  JsonFieldReader::DataFileHost host(source + ": ", "a clip");
  if (!file.is_object())
    host.Fail("clip", "expected an object, found " + JsonFieldReader::Found(file));
  AnimationClip clip;
  clip.name_ = std::move(name);
  clip.jointCount_ = skeleton.size();

  JsonFieldReader reader(file, JsonFieldReader::Pass::Values, host);
  // The known keys are taken before CheckAllRead, so an unknown key is reported ahead of the
  // checks for missing ones below.
  const json* rig = reader.Take("rig");
  reader.Field("times", clip.times_);
  reader.Field("smooth", clip.smooth_);
  const json* joints = reader.Take("joints");
  const json* root = reader.Take("root");
  reader.CheckAllRead({});

  if (!rig) reader.Fail("rig", "missing (the rig the clip was made for)");
  if (!rig->is_string() || rig->get_ref<const std::string&>() != skeleton.name())
    reader.Expected("rig", "\"" + skeleton.name() + "\"", *rig);

  if (!file.contains("times")) reader.Fail("times", "missing");
  if (clip.times_.size() < 2)
    reader.Expected("times", "an array of at least two normalised times", file.at("times"));
  // Equal times are refused too, because Sample divides by the gap between neighbouring times.
  for (size_t i = 1; i < clip.times_.size(); ++i)
    if (!(clip.times_[i] > clip.times_[i - 1]))
      reader.Fail(Item("times", i), "times must rise (" + std::to_string(clip.times_[i]) +
                                        " after " + std::to_string(clip.times_[i - 1]) + ")");
  if (clip.times_.front() != 0.0f) reader.Fail("times[0]", "the first time must be 0");
  if (clip.times_.back() != 1.0f)
    reader.Fail(Item("times", clip.times_.size() - 1),
                "the last time must be 1 (one pass of the state)");
  const size_t n = clip.times_.size();

  if (joints) {
    if (!joints->is_object()) reader.Expected("joints", "an object of joint tracks", *joints);
    for (const auto& [jointName, track] : joints->items()) {
      const std::string path = "joints." + jointName;
      const int joint = skeleton.Find(jointName);
      if (joint < 0) reader.Fail(path, "rig " + skeleton.name() + " has no such joint");
      clip.joints_.push_back(joint);
      for (const glm::vec3& euler :
           ReadKeys(reader, path, track, n, "rotation", "[x, y, z] in degrees"))
        clip.keys_.push_back(QuatFromEuler(euler));
    }
  }
  if (root) clip.root_ = ReadKeys(reader, "root", *root, n, "offset", "[x, y, z] in units");
  // Neighbouring keys on the same side of the sphere, so every blend takes the short way.
  for (size_t j = 0; j < clip.joints_.size(); ++j)
    for (size_t i = 1; i < n; ++i) {
      glm::quat& q = clip.keys_[j * n + i];
      // q and -q are the same rotation, so the flip changes no key's pose. Walking i upward
      // compares each key with its already flipped predecessor, which keeps the whole track
      // consistent.
      if (glm::dot(clip.keys_[j * n + i - 1], q) < 0.0f) q = -q;
    }
  return clip;
}

void AnimationClip::Sample(float t, bool loop, std::span<glm::quat> rotations,
                           glm::vec3& root) const {
  if (loop) {
    // Works for negative times too: -0.25 becomes 0.75. A whole number becomes 0, so a looping
    // clip shows its first key there, not its last.
    t -= std::floor(t);
  } else {
    t = std::clamp(t, 0.0f, 1.0f);
  }
  // An infinite t turns into NaN in the loop branch, and clamp lets NaN through; the search below
  // needs a number.
  if (!std::isfinite(t)) t = 0.0f;
  // The key span holding t: times_[k] <= t < times_[k + 1].
  const size_t n = times_.size();
  // With times 0, 0.5, 1 and t = 0.75, k is 2, i0 is 1 and u is 0.5. At t = 1 upper_bound returns
  // the end, so k is 3, and the cap at n - 2 keeps i0 at 1, giving u = 1.
  const size_t k = size_t(std::upper_bound(times_.begin(), times_.end(), t) - times_.begin());
  const size_t i0 = std::min(k == 0 ? 0 : k - 1, n - 2);
  float u = (t - times_[i0]) / (times_[i0 + 1] - times_[i0]);
  u = std::clamp(u, 0.0f, 1.0f);
  if (smooth_) u = u * u * (3.0f - 2.0f * u);

  const size_t count = std::min(rotations.size(), jointCount_);
  // Rest pose first, tracked joints over it, so a joint without a track does not keep what the
  // caller's buffer held.
  for (size_t j = 0; j < count; ++j) rotations[j] = glm::quat(1, 0, 0, 0);
  for (size_t j = 0; j < joints_.size(); ++j) {
    if (size_t(joints_[j]) >= count) continue;
    const glm::quat& a = keys_[j * n + i0];
    const glm::quat& b = keys_[j * n + i0 + 1];
    rotations[size_t(joints_[j])] = glm::slerp(a, b, u);
  }
  root = root_.empty() ? glm::vec3(0.0f) : glm::mix(root_[i0], root_[i0 + 1], u);
}

}  // namespace engine
