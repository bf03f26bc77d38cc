#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Sound data ready to mix: float samples at the mixer's rate (AudioMixer::kSampleRate), one or
/// two interleaved channels. Immutable once made, so sources and the audio thread share it.
class AudioClip {
 public:
  /// A clip made in memory. `samples` are interleaved when `channels` is 2; values in -1..1.
  AudioClip(std::string name, int channels, std::vector<float> samples);

  /// Decodes a WAV file (PCM of any width, float, or ADPCM) and converts it to the mixer's
  /// format and rate. Throws std::runtime_error naming the file and the reason.
  static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file);

  const std::string& name() const { return name_; }
  /// 1 (mono, played on both sides) or 2 (left, right).
  int channels() const { return channels_; }
  /// Sample frames (one value per channel each).
  int frames() const { return frames_; }
  /// Length in seconds.
  double seconds() const;
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::string name_;
  int channels_;
  int frames_;
  std::vector<float> samples_;
};

/// Writes 16-bit PCM WAV (for tools and tests that want to listen to or measure a mix).
/// Returns false when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const float* interleaved, int frames, int channels,
              int sampleRate);

}  // namespace engine
