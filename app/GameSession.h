#pragma once

#include <filesystem>
#include <functional>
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

class CharacterRigs;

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

  /// The scene the player is in: the scene opened over the first one (the word round over the
  /// island) while it is open, else the first one.
  engine::Scene& scene() { return over_ ? *over_ : *scene_; }
  /// The scene the run started with, open under another or not.
  engine::Scene& firstScene() { return *scene_; }
  /// Whether a scene is open over the first one.
  bool overOpen() const { return over_ != nullptr; }

  /// Opens the scene `name` (assets/scenes/NAME.json) over the first one, which waits as it was
  /// (it is sent to the background: it saves, its sound holds, no time passes for it) until
  /// CloseOver. What a scene's SceneRequests ask for is done after each Step. Throws
  /// std::runtime_error (one line) for a scene that cannot be loaded; the first one goes on.
  void OpenOver(const std::string& name);
  /// Puts the scene over the first one away, every object and resource of it, and goes back to
  /// the first one where it was.
  void CloseOver();
  /// What Escape or a phone's back key does first: a scene open over the first one goes back
  /// to it; on the first one an open popup or upgrade panel closes. False when there was
  /// nothing to go back from, so the key may leave the game.
  bool Back();
  /// Called with the scene the player is in each time it changes (a window points its touches,
  /// its text input and its listeners at it).
  void OnSceneChange(std::function<void(engine::Scene&)> listener) {
    sceneChange_ = std::move(listener);
  }
  /// The device's services the session runs on (stores, haptics, analytics).
  GameDevice& device() { return *device_; }
  /// The characters' rigs and the clips their animators play, read before the scene loads, so
  /// a scene that names a clip which is not there (or a broken clip file) does not load even
  /// when nothing draws it.
  const CharacterRigs& rigs() const { return *rigs_; }
  /// The same rigs, for a drawer that may outlive the session.
  std::shared_ptr<const CharacterRigs> sharedRigs() const { return rigs_; }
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
  void LoadScene(engine::Scene& scene, const std::string& name);
  void TakeRequests();
  void ShowNotice(const std::string& text);

  IslandOptions options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::InputScriptPlayer> input_;
  std::unique_ptr<engine::InputScriptRecorder> recorder_;
  engine::ManualWallClock simulatedClock_;
  const int64_t clockStartMs_ = simulatedClock_.NowMs();
  std::unique_ptr<GameDevice> device_;
  std::shared_ptr<const CharacterRigs> rigs_;  // the clips the scenes' animators play
  std::unique_ptr<engine::Scene> scene_;       // after the device and the rigs: it goes first
  std::unique_ptr<engine::Scene> over_;        // opened over scene_, and gone before it
  std::function<void(engine::Scene&)> sceneChange_;
  double playedSeconds_ = 0.0;  // game time over every scene: what the simulated clock follows
  bool headless_ = false;
  // Last, so that it is waited for before the scene and the device go.
  std::unique_ptr<engine::DeviceAudioOpening> soundOpening_;
  bool saveProblemShown_ = false;
};

}  // namespace island
