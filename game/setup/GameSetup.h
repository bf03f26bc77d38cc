#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/storage/CredentialStore.h"

namespace engine {
class ClipLibrary;
class DeviceAudioOutput;
class MaterialLibrary;
class Scene;
class WallClock;
class PreferenceStore;
class RecordingHaptics;
class WriterLock;
class Analytics;
class Resources;
}  // namespace engine

namespace island {

/// The collision layers of the game's scene and template files (a collider's "layer").
struct GameLayers {
  static constexpr int kDefault = 0;    ///< the ground, buildings, triggers
  static constexpr int kCharacter = 1;  ///< the player and the helpers
  static constexpr int kCoconut = 2;    ///< whole coconuts and halves
};

/// One device's services for the game: the preference and credential stores in the player's
/// data directory, haptics (recorded, so a run can report them), the analytics events file and
/// the resources with the game's own pictures. The program and the tests' world both run the
/// game on one, set up the same way.
class GameDevice {
 public:
  /// The game's name on a device: its data folder, its keyring items.
  static constexpr const char* kApplication = "island";

  /// The player's data directory for the game (see engine::PreferenceStore::DataDirectory):
  /// `overrideDir` when given, else the desktop's place for the game's data.
  static std::filesystem::path DataDirectory(const std::filesystem::path& overrideDir = {});

  struct Options {
    std::filesystem::path dataDir;   ///< where progress is kept (created when missing)
    std::filesystem::path assetDir;  ///< scenes, templates, images, text
    engine::CredentialBackend credentials = engine::CredentialBackend::kAutomatic;
  };

  /// Takes the data directory's writer lock, opens the stores (a damaged preference store is
  /// moved aside and a fresh one started) and the resources. `clock` (not owned, outliving the
  /// device) dates the analytics events. Throws engine::StoreInUseError (one line) when another
  /// copy of the game holds the directory, std::runtime_error (one line) for a data directory
  /// that cannot be used.
  GameDevice(Options options, const engine::WallClock& clock);
  ~GameDevice();
  GameDevice(const GameDevice&) = delete;
  GameDevice& operator=(const GameDevice&) = delete;

  /// Closes the stores and opens them again from the data directory, as the next start of the
  /// game on this device does; the haptics and resources stay. No scene may still use the old
  /// stores (set up a new one).
  void Reopen();

  engine::PreferenceStore& preferences() { return *preferences_; }
  engine::CredentialStore& credentials() { return *credentials_; }
  engine::RecordingHaptics& haptics() { return *haptics_; }
  engine::Analytics& analytics() { return *analytics_; }
  engine::Resources& resources() { return *resources_; }
  const Options& options() const { return options_; }

 private:
  void OpenStores();
  void CloseStores();

  Options options_;
  const engine::WallClock& clock_;
  std::unique_ptr<engine::WriterLock> writerLock_;  // before the stores: it outlives them
  std::unique_ptr<engine::PreferenceStore> preferences_;
  std::unique_ptr<engine::CredentialStore> credentials_;
  std::unique_ptr<engine::RecordingHaptics> haptics_;
  std::unique_ptr<engine::Analytics> analytics_;
  std::unique_ptr<engine::Resources> resources_;
};

/// What a game scene is played on.
struct GameSceneOptions {
  glm::ivec2 screen{1080, 1920};  ///< screen pixels
  std::string language;           ///< ISO 639-1 code; empty: the system's language
  /// Play through the sound device (a window); otherwise, or where no device opens (said once
  /// in the log), the scene's sound is silent. A test can swap in a capture afterwards.
  bool soundDevice = false;
  /// The animation clips animator states play (not owned; outlives the scene). Where given, a
  /// scene with an animator state whose clip is not among them does not load, drawn or not.
  const engine::ClipLibrary* clips = nullptr;
};

/// Makes a new, empty `scene` a scene of this game on `device` (which must outlive it): the
/// device's services in the scene's own GameServices, the collision layers, the UI event
/// system, the sprite loader, the screen and the language, the animation clips (where given),
/// and the game's sounds (every clip the game makes, registered by name) with the output
/// chosen. Call before loading content.
void SetUpGameScene(engine::Scene& scene, GameDevice& device, const GameSceneOptions& options = {});

/// Plays the scene's sound through the sound device (what GameSceneOptions::soundDevice does);
/// where none opens, says so once and stays silent. On the thread that runs the window: SDL
/// starts its subsystems one thread at a time.
void OpenSoundDevice(engine::Scene& scene);
/// Plays the scene's sound through `device`, opened elsewhere (on a thread of its own, say);
/// without one, says why (`error`) once and stays silent.
void UseSoundDevice(engine::Scene& scene, std::unique_ptr<engine::DeviceAudioOutput> device,
                    const std::string& error);

/// Enters the game's shared materials (the supporters' shirt colours) in `library`; part of
/// SetUpGameScene.
void RegisterGameMaterials(engine::MaterialLibrary& library);

}  // namespace island
