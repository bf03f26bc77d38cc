// Clip files come from the assets: any text must either be refused with an
// std::invalid_argument or give a clip that samples finite rotations at any time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const engine::Skeleton skeleton = [] {
    engine::Skeleton s("humanoid");
    s.AddJoint("hips", "", {0, 1, 0});
    s.AddJoint("spine", "hips", {0, 0.1f, 0});
    s.AddJoint("head", "spine", {0, 0.5f, 0});
    return s;
  }();
  const nlohmann::json file = nlohmann::json::parse(data, data + size, nullptr, false, true);
  if (file.is_discarded()) return 0;
  engine::AnimationClip clip;
  try {
    clip = engine::AnimationClip::Parse(file, skeleton, "fuzz", "fuzz.json");
  } catch (const std::invalid_argument&) {
    return 0;
  }
  std::vector<glm::quat> rotations(skeleton.size());
  glm::vec3 root;
  for (float t : {-1.0f, 0.0f, 0.3f, 0.999f, 1.0f, 7.5f, NAN}) {
    for (bool loop : {true, false}) {
      clip.Sample(t, loop, rotations, root);
      for (const glm::quat& q : rotations)
        if (!std::isfinite(q.w) || std::abs(glm::length(q) - 1.0f) > 1e-3f) __builtin_trap();
    }
  }
  return 0;
}
