#include "game/progress/AudioManager.h"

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

void AudioManager::OnSingletonCreate() {
  engine::AudioSystem& audio = scene().Service<engine::AudioSystem>();
  for (Sound& sound : sounds) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    sound.source = engine::Ref<engine::AudioSource>(source);
    std::shared_ptr<const engine::AudioClip> clip = audio.FindClip(sound.clip);
    if (!clip) {
      engine::LogWarning("AudioManager on '" + gameObject().name() + "': sound '" + sound.name +
                         "' names no clip ('" + sound.clip + "'); it stays silent");
    }
    source->SetClip(std::move(clip));
    source->volume = sound.volume;
    source->loop = sound.loop;
    source->Apply();
  }
  playCounts_.assign(sounds.size(), 0);
  effectsOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::SoundEffects);
  musicOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::Music);
}

void AudioManager::OnStart() {
  started_ = true;
  ApplySettings();
}

void AudioManager::OnDestroy() {
  // The music belongs to the manager: it ends with it.
  if (started_) scene().Service<engine::AudioSystem>().mixer().StopMusic(0.3f);
}

void AudioManager::Play(const std::string& name) { Play(name, 1.0f); }

void AudioManager::Play(const std::string& name, float pitch) {
  if (!effectsOn_) return;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (sounds[i].name != name) continue;
    if (engine::AudioSource* source = sounds[i].source.get()) {
      source->pitch = pitch;
      source->Play();
      ++playCounts_[i];
    }
    return;
  }
}

void AudioManager::ApplySettings() {
  effectsOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::SoundEffects);
  musicOn_ = GameSettings::IsOn(scene(), GameSettings::Setting::Music);
  if (!effectsOn_) {
    for (Sound& sound : sounds)
      if (engine::AudioSource* source = sound.source.get()) source->Stop();
  }
  // The music and the ambience begin with the first frame, not while the scene is still
  // being built.
  if (!started_) return;
  if (effectsOn_) {
    for (size_t i = 0; i < sounds.size(); ++i) {
      engine::AudioSource* source = sounds[i].source.get();
      if (!sounds[i].loop || !source || source->isPlaying()) continue;
      source->pitch = 1.0f;
      source->Play();
      ++playCounts_[i];
    }
  }
  engine::AudioSystem& audio = scene().Service<engine::AudioSystem>();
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
