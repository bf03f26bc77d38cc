#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine::test {

constexpr int kRate = AudioMixer::kSampleRate;

/// A mono sine of `seconds` at `hz` and `amplitude`, with 2 ms ramps at both ends.
inline std::shared_ptr<const AudioClip> Tone(const std::string& name, float hz, double seconds,
                                             float amplitude = 0.5f, bool ramps = true) {
  const int n = static_cast<int>(seconds * kRate);
  std::vector<float> s(static_cast<size_t>(n));
  const int ramp = ramps ? kRate / 500 : 0;
  for (int i = 0; i < n; ++i) {
    float env = 1.0f;
    if (ramp > 0)
      env = std::min({1.0f, i / static_cast<float>(ramp), (n - 1 - i) / static_cast<float>(ramp)});
    s[static_cast<size_t>(i)] =
        amplitude * env * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kRate));
  }
  return std::make_shared<AudioClip>(name, 1, std::move(s));
}

/// Largest magnitude of the left channel over frames [from, to).
inline float Peak(const std::vector<float>& stereo, int from, int to) {
  float m = 0.0f;
  to = std::min(to, static_cast<int>(stereo.size() / 2));
  for (int i = std::max(from, 0); i < to; ++i)
    m = std::max(m, std::fabs(stereo[2 * static_cast<size_t>(i)]));
  return m;
}

/// Largest step between two neighbouring left samples over frames [from, to).
inline float MaxStep(const std::vector<float>& stereo, int from, int to) {
  float m = 0.0f;
  to = std::min(to, static_cast<int>(stereo.size() / 2));
  for (int i = std::max(from, 1); i < to; ++i)
    m = std::max(
        m, std::fabs(stereo[2 * static_cast<size_t>(i)] - stereo[2 * static_cast<size_t>(i - 1)]));
  return m;
}

}  // namespace engine::test
