#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Scene.h"

namespace engine {

class AudioClip;
class AudioOutput;

/// The scene's sound: the mixer, the output it plays through (silent until the program sets
/// one), and the clips known by name, which scene files name in their fields. Reached as
/// scene.Service<AudioSystem>(); moves silent and capture outputs on with game time after each
/// frame's late updates (the audio phase). The mix holds while the app is in the background
/// (the scene's app pause) and resumes where it was.
class AudioSystem final : public SceneSystem, public AppLifecycleListener {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  AudioMixer& mixer() { return mixer_; }
  /// Plays through `output` from now on (nullptr: silence). Returns the output for the caller
  /// to keep a typed pointer (a capture in tests).
  AudioOutput& SetOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput& output() { return *output_; }
  /// Hands the output over (to another scene's sound) and plays on in silence.
  std::unique_ptr<AudioOutput> TakeOutput();

  /// Registers a clip under `name` (a later registration of the same name replaces it).
  void AddClip(std::string name, std::shared_ptr<const AudioClip> clip);
  /// The clip called `name`, or nullptr.
  std::shared_ptr<const AudioClip> FindClip(std::string_view name) const;
  size_t clipCount() const { return clips_.size(); }

  /// Focus lost or app minimised: the mix fades out and holds; it resumes where it was.
  void SetPaused(bool paused) { mixer_.SetPaused(paused); }

  void RunPhase(FramePhase phase) override;
  void OnAppPause(bool paused) override { SetPaused(paused); }

 private:
  Scene& scene_;
  AudioMixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
  double lastTime_ = 0.0;
};

}  // namespace engine
