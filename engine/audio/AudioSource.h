#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

/// Plays one clip into the scene's mix: a volume, a pitch, a loop flag. Playing a source that
/// is still playing restarts it from the beginning (never a second copy beside it). Not placed
/// in space. Stops when disabled; frees its mixer slot when destroyed.
class AudioSource final : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;

  // --- Set in scene files (or by the code that adds the source) ------------------------------
  std::string clipName;  ///< Name of a clip registered with the AudioSystem ("" = none).
  float volume = 1.0f;   ///< Linear gain, 0..1.
  float pitch = 1.0f;    ///< Playback rate; 1 as recorded.
  bool loop = false;     ///< Start again at the end.

  /// Uses `clip` from now on (stopping the source).
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  /// Sends volume, pitch and loop to the mix (Play does so too).
  void Apply();
  /// Starts the clip from its beginning (restarting it if it plays).
  void Play();
  void Stop();
  bool isPlaying() const;

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* system_ = nullptr;
  AudioMixer::VoiceId voice_ = -1;
  std::shared_ptr<const AudioClip> clip_;
};

}  // namespace engine
