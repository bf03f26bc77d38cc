/*
 * Gives each configured sound its audio sources, starts sounds by name, and runs ambience and
 * music according to the player's switches. OnSingletonCreate builds the sources and reads the
 * switches; OnStart then lets ApplySettings start the looping sounds and the music. The switches
 * are cached, so a changed setting has no effect here until ApplySettings is called. The play
 * counts run parallel to the sound list, so that list must not grow after creation.
 */
#include "game/progress/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/progress/GameSettings.h"

namespace island {

void AudioManager::Describe(engine::FieldVisitor& v) {
  v.Field("sounds", sounds);
  v.Field("music", music);
  v.Field("musicVolume", musicVolume);
}

// An empty result means the list passed; otherwise the text names the first entry out of range by
// its index.
std::string AudioManager::Validate() const {
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (sounds[i].voices < 1 || sounds[i].voices > Sound::kMaxVoices) {
      return "sounds[" + std::to_string(i) + "].voices: " + std::to_string(sounds[i].voices) +
             " is not in 1.." + std::to_string(Sound::kMaxVoices);
    }
  }
  return {};
}

void AudioManager::OnSingletonCreate() {
  engine::AudioSystem& audio = scene().Service<engine::AudioSystem>();
  for (Sound& sound : sounds) {
    std::shared_ptr<const engine::AudioClip> clip = audio.FindClip(sound.clip);
    if (!clip) {
      engine::LogWarning("AudioManager on '" + gameObject().name() + "': sound '" + sound.name +
                         "' names no clip ('" + sound.clip + "'); it stays silent");
    }
    // A list built in code skips the loader's check: keep it to what the mixer can give.
    const int voices = std::clamp(sound.voices, 1, Sound::kMaxVoices);
    // Voice(v) reads entry v - 1 of this list for v above 0, so it must have its full size before
    // the loop below fills it.
    sound.moreSources.assign(static_cast<size_t>(voices - 1), {});
    sound.nextVoice = 0;
    for (int v = 0; v < voices; ++v) {
      auto* source = gameObject().AddComponent<engine::AudioSource>();
      sound.Voice(v) = engine::Ref<engine::AudioSource>(source);
      source->SetClip(clip);
      source->volume = sound.volume;
      source->loop = sound.loop;
      source->Apply();
    }
  }
  playCounts_.assign(sounds.size(), 0);
  // Read here already, so that a Play before OnStart follows the player's switch.
  effectsOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::SoundEffects);
  musicOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::Music);
}

void AudioManager::OnStart() {
  // Must be set before ApplySettings, which otherwise returns before starting anything.
  started_ = true;
  ApplySettings();
}

// Music is started only once started_ is set, so a manager destroyed earlier leaves the mixer
// alone.
void AudioManager::OnDestroy() {
  // The music belongs to the manager: it ends with it.
  if (started_) scene().Service<engine::AudioSystem>().mixer().StopMusic(0.3f);
}

void AudioManager::Play(const std::string& name) { Play(name, 1.0f); }

void AudioManager::Play(const std::string& name, float pitch, float volume) {
  if (!effectsOn_) return;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (sounds[i].name != name) continue;
    Sound& sound = sounds[i];
    // A voice that has finished, looking from the one whose turn it is; else that one.
    const int count = sound.voiceCount();
    int chosen = sound.nextVoice % count;
    // With 3 voices and nextVoice 2, the order is 2, 0, 1. If only voice 0 is idle it is chosen
    // and nextVoice becomes 1; if all are busy, voice 2 restarts.
    for (int k = 0; k < count; ++k) {
      const int v = (sound.nextVoice + k) % count;
      const engine::AudioSource* s = sound.Voice(v).get();
      if (s && !s->isPlaying()) {
        chosen = v;
        break;
      }
    }
    if (engine::AudioSource* source = sound.Voice(chosen).get()) {
      // Pitch and volume are set at each start because the source keeps them from its last one. A
      // sound volume of 0.8 with a share of 0.5 plays at 0.4.
      source->pitch = pitch;
      source->volume = sound.volume * std::clamp(volume, 0.0f, 1.0f);
      source->Play();
      ++playCounts_[i];
      sound.nextVoice = (chosen + 1) % count;
    }
    return;
  }
}

void AudioManager::ApplySettings() {
  effectsOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::SoundEffects);
  musicOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::Music);
  if (!effectsOn_) {
    for (Sound& sound : sounds)
      for (int v = 0; v < sound.voiceCount(); ++v)
        if (engine::AudioSource* source = sound.Voice(v).get()) source->Stop();
  }
  // The music and the ambience begin with the first frame, not while the scene is still
  // being built.
  if (!started_) return;
  if (effectsOn_) {
    for (size_t i = 0; i < sounds.size(); ++i) {
      engine::AudioSource* source = sounds[i].source.get();
      // A loop already running is left alone, so calling this again does not restart the ambience.
      // Only the first voice is used for it.
      if (!sounds[i].loop || !source || source->isPlaying()) continue;
      // An earlier Play may have left another pitch on this source.
      source->pitch = 1.0f;
      source->Play();
      ++playCounts_[i];
    }
  }
  engine::AudioSystem& audio = scene().Service<engine::AudioSystem>();
  // With no music configured, control takes the same branch as with the switch off.
  if (musicOn_ && !music.empty()) {
    std::shared_ptr<const engine::AudioClip> clip = audio.FindClip(music);
    if (!clip) {
      engine::LogWarning("AudioManager on '" + gameObject().name() + "': no music clip '" + music +
                         "'");
    }
    audio.mixer().PlayMusic(std::move(clip), musicVolume, 1.5f);
  } else {
    audio.mixer().StopMusic(0.6f);
  }
}

}  // namespace island
