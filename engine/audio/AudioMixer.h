#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

/// The software mix every backend plays: sources (one clip each, volume, pitch, loop), one music
/// track and the master volumes, mixed into interleaved stereo floats. Listener-less: nothing
/// is placed in space. One mixer serves the device, the silent and the capture backends, so
/// tests hear exactly what a player would.
///
/// Every call may come from the game thread while the device's audio thread mixes; a mutex
/// keeps them apart. Nothing allocates after construction except SetClip's shared ownership.
/// Changes of volume, pauses and restarts are smoothed over a few milliseconds so they never
/// click, and a mix that adds up past full scale is bent softly below it instead of clipping.
class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;  ///< Frames per second of the mix.
  static constexpr int kChannels = 2;        ///< Interleaved left, right.
  using VoiceId = int;                       ///< A source's slot; -1 is none.

  /// Which master volume a voice answers to (besides the overall one).
  enum class Bus { Effects, Music };

  /// `maxVoices` sources can exist at once (their slots are made here, once).
  explicit AudioMixer(int maxVoices = 64);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // --- Sources -------------------------------------------------------------------------------
  /// A new, stopped source on the effects bus, or -1 when every slot is taken.
  VoiceId AddVoice();
  /// Frees the slot (stopping what it plays).
  void RemoveVoice(VoiceId id);
  void SetClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
  /// Linear gain, 0..1 (clamped).
  void SetVolume(VoiceId id, float volume);
  /// Playback rate: 1 as recorded, 2 an octave up (clamped to 0.25..4).
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  /// Starts the clip from its beginning; a source that is still playing restarts (its old
  /// sound is faded out over a millisecond instead of being cut).
  void Play(VoiceId id);
  void Stop(VoiceId id);
  bool IsPlaying(VoiceId id) const;

  // --- Music ---------------------------------------------------------------------------------
  /// Plays `clip` as the looping music track at `volume`, fading in over `fadeSeconds`;
  /// replaces the track playing before. nullptr stops the music.
  void PlayMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds = 0.5f);
  /// Fades the music out over `fadeSeconds` and stops it.
  void StopMusic(float fadeSeconds = 0.5f);
  /// Whether a track plays and is not on its way out (false while a stop fades it).
  bool musicPlaying() const;

  // --- Master volumes and pause --------------------------------------------------------------
  /// Overall gain, 0..1.
  void SetMasterVolume(float volume);
  /// Gain of one bus, 0..1.
  void SetBusVolume(Bus bus, float volume);
  /// Silences the whole mix and holds every position (focus lost, app minimised); resuming
  /// continues where it stopped.
  void SetPaused(bool paused);
  bool paused() const;

  // --- Output --------------------------------------------------------------------------------
  /// Mixes the next `frames` frames into `out` (kChannels floats each, overwritten), advancing
  /// every source. `out` may be nullptr: the sources advance without being mixed (a backend
  /// with nowhere to play still lets sounds end on time).
  void Mix(float* out, int frames);
  /// Frames mixed (or skipped) since construction.
  long long framesMixed() const;
  /// Sources that are playing now (music excluded).
  int playingVoices() const;

 private:
  struct Voice;
  void MixVoice(Voice& v, float* out, int frames, float busGain);
  /// Moves the voice on by `frames` as MixVoice would, without mixing it (nobody listens).
  void SkipVoice(Voice& v, int frames, float busGain);
  void StopMusicLocked(float fadeSeconds);
  Voice* Get(VoiceId id);
  const Voice* Get(VoiceId id) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  // the sources, then the two music slots
  int sourceSlots_ = 0;
  int music_ = 0;  // the music slot now playing (or last played); the other may fade out
  float masterVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  float pauseGain_ = 1.0f;  // ramps to 0 when paused, so a pause never clicks
  bool paused_ = false;
  long long framesMixed_ = 0;
};

}  // namespace engine
