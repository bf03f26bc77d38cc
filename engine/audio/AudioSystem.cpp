/*
 * Ties the mixer to one output at a time and moves that output on by the scene's clock.
 * Construction installs a silent output before hooking into the scene, so the audio phase finds
 * one to pump. A replaced output is detached before the next attaches.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

AudioSystem::AudioSystem(Scene& scene) : scene_(scene) {
  SetOutput(nullptr);
  scene_.AddPhaseHook(FramePhase::Audio, this);
  scene_.AddLifecycleListener(this);
  if (scene_.appPaused()) SetPaused(true);
  // Starting from the scene's present time keeps earlier game time out of the first Pump.
  lastTime_ = scene_.time().time;
}

AudioSystem::~AudioSystem() {
  scene_.RemoveLifecycleListener(this);
  // The device's thread must stop reading the mixer before it goes.
  if (output_) output_->Detach();
  output_.reset();
}

AudioOutput& AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
  if (output_) output_->Detach();
  output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
  output_->Attach(mixer_);
  return *output_;
}

std::unique_ptr<AudioOutput> AudioSystem::TakeOutput() {
  output_->Detach();
  std::unique_ptr<AudioOutput> taken = std::move(output_);
  // The move left output_ null, so SetOutput skips its detach and installs silence.
  SetOutput(nullptr);
  return taken;
}

void AudioSystem::AddClip(std::string name, std::shared_ptr<const AudioClip> clip) {
  clips_[std::move(name)] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(std::string_view name) const {
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : it->second;
}

void AudioSystem::RunPhase(FramePhase phase) {
  if (phase != FramePhase::Audio) return;
  const double now = scene_.time().time;
  output_->Pump(now - lastTime_);
  lastTime_ = now;
}

}  // namespace engine
