#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/IslandOptions.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "game/setup/GameSetup.h"

namespace engine {
class InputScriptPlayer;
class InputScriptRecorder;
}  // namespace engine

namespace island {

/// One run of the game: the device (stores, haptics, analytics, resources), the scene set up
/// for the game and loaded from its file, and the stepping of frames. The window and the
/// headless loop both drive it.
class GameSession {
 public:
  /// Sets up the services and loads the scene. Throws std::runtime_error (one line) for a
  /// store, scene or input file that cannot be used. A headless or recorded (--record) session
  /// reads the wall clock from game time, so the same touches give the same run.
  GameSession(const IslandOptions& options, bool headless);
  ~GameSession();

  /// Feeds scripted input whose time has come, then steps one frame of `dt` game seconds. With
  /// --record, every pointer event of the frame (scripted, window or bot) is appended to the
  /// recording first, stamped with the frame's end time as a replay plays it.
  void Step(float dt, float realDt = -1.0f);

  /// Starts opening the sound device on a thread of its own (it can take a tenth of a second,
  /// more where every driver is tried and none answers); the game plays silently until
  /// AttachSoundDeviceWhenOpen finds it open. Without this the session is silent.
  void OpenSoundDeviceInBackground();
  /// Called once a frame by a window: plays the sound through the device once it is open.
  void AttachSoundDeviceWhenOpen();
  /// Ends a --record recording with the frame count of the run (nothing without --record).
  void FinishRecording(long frames);

  engine::Scene& scene() { return *scene_; }
  /// The device's services the session runs on (stores, haptics, analytics).
  GameDevice& device() { return *device_; }
  const IslandOptions& options() const { return options_; }
  int hapticPulses() const;
  int analyticsEvents() const;
  const std::filesystem::path& dataDir() const { return dataDir_; }
  /// A sentence for the player when a damaged store had to be moved aside.
  const std::optional<std::string>& storeNotice() const;
  /// Writes what the store still holds in memory because the disk refused it, and folds the
  /// store's log into its file. False when the progress of this run could not be saved (the
  /// store has said why in the log).
  bool SaveProgress();

  /// Where the renderer keeps the baked UI font between runs: in the data directory's cache.
  static std::filesystem::path FontCacheFile(const IslandOptions& options);
  /// The UI font's atlas baked when the game was built ("" where none is made).
  static std::string BakedFontAtlasFile();
  /// Where the assets are: next to the program, or the source tree it was built from.
  static std::filesystem::path AssetDir();

 private:
  void ShowStoreNotice();
  void ShowNotice(const std::string& text);

  IslandOptions options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::InputScriptPlayer> input_;
  std::unique_ptr<engine::InputScriptRecorder> recorder_;
  engine::ManualWallClock simulatedClock_;
  const int64_t clockStartMs_ = simulatedClock_.NowMs();
  std::unique_ptr<GameDevice> device_;
  std::unique_ptr<engine::Scene> scene_;  // after the device: it goes first
  // Last, so that it is waited for before the scene and the device go.
  std::unique_ptr<engine::DeviceAudioOpening> soundOpening_;
  bool saveProblemShown_ = false;
};

}  // namespace island
