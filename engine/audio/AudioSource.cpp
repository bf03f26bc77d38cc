/*
 * Ties a component to one mixer slot. OnCreate claims the slot and resolves the clip, Play and
 * Stop act on it, and OnDestroy gives it back. While voice_ is -1, calls that would reach the
 * mixer do nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AudioSource::Describe(FieldVisitor& v) {
  v.Field("clip", clipName);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("loop", loop);
}

void AudioSource::OnCreate() {
  system_ = &scene().Service<AudioSystem>();
  voice_ = system_->mixer().AddVoice();
  if (voice_ < 0) {
    LogWarning("audio: every mixer slot is taken; the source on '" + gameObject().name() +
               "' stays silent");
  }
  // A clip handed to SetClip before creation wins over a lookup by name.
  if (!clip_ && !clipName.empty()) {
    clip_ = system_->FindClip(clipName);
    if (!clip_)
      LogWarning("audio: no clip named '" + clipName + "' (source on '" + gameObject().name() +
                 "')");
  }
  if (voice_ >= 0) system_->mixer().SetClip(voice_, clip_);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (system_ && voice_ >= 0) system_->mixer().RemoveVoice(voice_);
  // Forgetting the id keeps later calls off a slot that another source may have claimed.
  voice_ = -1;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  clip_ = std::move(clip);
  clipName = clip_ ? clip_->name() : std::string();
  if (system_ && voice_ >= 0) system_->mixer().SetClip(voice_, clip_);
}

void AudioSource::Apply() {
  if (!system_ || voice_ < 0) return;
  AudioMixer& m = system_->mixer();
  m.SetVolume(voice_, volume);
  m.SetPitch(voice_, pitch);
  m.SetLoop(voice_, loop);
}

void AudioSource::Play() {
  if (!isLive() || !system_ || voice_ < 0) return;
  // Must precede the mixer's Play, which takes the starting gain from the voice's stored volume.
  Apply();
  system_->mixer().Play(voice_);
}

void AudioSource::Stop() {
  if (system_ && voice_ >= 0) system_->mixer().Stop(voice_);
}

bool AudioSource::isPlaying() const {
  return system_ && voice_ >= 0 && system_->mixer().IsPlaying(voice_);
}

}  // namespace engine
