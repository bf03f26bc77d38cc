#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace engine {
class AudioSource;
}

namespace island {

/// One named sound of the scene: the clip it plays and its volume. The manager gives it a
/// source of its own when it is created.
struct Sound {
  std::string name;  ///< Played by this name, compared exactly (case-sensitive).
  std::string clip;  ///< A clip registered with the scene's audio ("coin").
  float volume = 1;  ///< 0..1.
  /// A looping sound (an ambience such as the surf) starts with the scene's first frame and
  /// plays for as long as the sound effects are on; Play restarts it.
  bool loop = false;
  /// How many copies of the sound may sound at once (1..kMaxVoices). With one, playing it
  /// again restarts it; with more, a new start takes a copy that has finished, else the copies
  /// restart in turn (the one started longest ago first), so a sound many characters make (the
  /// helpers' footsteps) overlaps a little and never more than this.
  int voices = 1;
  engine::Ref<engine::AudioSource> source;  ///< Made by the manager; never configured.
  /// The sources of the further voices (voices - 1 of them), made by the manager too.
  std::vector<engine::Ref<engine::AudioSource>> moreSources;

  static constexpr int kMaxVoices = 8;

  void Describe(engine::FieldVisitor& v) {
    v.Field("name", name);
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("loop", loop);
    v.Field("voices", voices);
  }

  /// Voice `i` (0: `source`).
  engine::Ref<engine::AudioSource>& Voice(int i) { return i == 0 ? source : moreSources[i - 1]; }
  int voiceCount() const { return 1 + static_cast<int>(moreSources.size()); }
  int nextVoice = 0;  ///< The voice whose turn it is: a search for a free one starts there.
};

/// The scene's named sound effects, and its music. Every sound gets one source of its own on
/// the manager's object, so playing a sound that is still playing restarts it instead of
/// layering a second copy; two different sounds play together. Follows the player's sound
/// effects and music switches from creation on (ApplySettings after a change).
class AudioManager final : public engine::Singleton<AudioManager> {
 public:
  static constexpr const char* kTypeName = "AudioManager";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  std::string Validate() const override;

  // --- Set in the scene ----------------------------------------------------------------------
  std::vector<Sound> sounds;  ///< In configuration order; the first of two equal names wins.
  std::string music;          ///< Clip of the looping music ("" = none).
  float musicVolume = 0.5f;   ///< 0..1.

  /// Plays the first sound called exactly `name`; an unknown name does nothing.
  void Play(const std::string& name);
  /// The same at a playback rate (1 as recorded; 1.06 a semitone up) and a share (0..1) of
  /// the sound's volume.
  void Play(const std::string& name, float pitch, float volume = 1.0f);

  /// Reads the switches again: effects off stops every sound and plays none until it is on
  /// again; music follows its own switch (fading).
  void ApplySettings();

  /// How often each configured sound was started in this run (parallel to `sounds`).
  const std::vector<int>& playCounts() const { return playCounts_; }

 protected:
  void OnSingletonCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  bool effectsOn_ = true;
  bool musicOn_ = true;
  bool started_ = false;
  std::vector<int> playCounts_;
};

}  // namespace island
