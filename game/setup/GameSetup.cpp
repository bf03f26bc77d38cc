/*
 * Opens one device's services and connects them to the scenes played on it. GameDevice owns them
 * all; the stores open and close as a group under the writer lock, while haptics and resources
 * last as long as the device. SetUpGameScene lends plain pointers to them to the scene, then sets
 * up input, physics, pictures and materials, repairs the stored values and finally prepares the
 * sound. Failing to open a sound device is logged and does not stop the setup, unlike a data
 * directory that cannot be used.
 */
#include "game/setup/GameSetup.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Material.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/WriterLock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/GameComponents.h"
#include "game/art/sounds/GameSounds.h"
#include "game/core/GameServices.h"
#include "game/setup/StoredValues.h"
#include "game/ui/ButtonImages.h"

namespace island {

std::filesystem::path GameDevice::DataDirectory(const std::filesystem::path& overrideDir) {
  return engine::PreferenceStore::DataDirectory(kApplication, overrideDir);
}

// If OpenStores throws, the destructor does not run, but the members built so far are still
// destroyed in reverse order of declaration. The lock is declared ahead of the stores and so is
// released after them.
GameDevice::GameDevice(Options options, const engine::WallClock& clock)
    : options_(std::move(options)), clock_(clock) {
  haptics_ = std::make_unique<engine::RecordingHaptics>();
  resources_ = std::make_unique<engine::Resources>(options_.assetDir);
  // Done once here, since Reopen keeps this same Resources object.
  RegisterButtonImages(*resources_);
  OpenStores();
}

GameDevice::~GameDevice() { CloseStores(); }

void GameDevice::OpenStores() {
  // Taken before any store touches the directory, so a second copy of the game fails here without
  // having opened the files.
  writerLock_ = engine::WriterLock::Acquire(options_.dataDir);
  preferences_ = std::make_unique<engine::PreferenceStore>(options_.dataDir /
                                                           engine::PreferenceStore::kFileName);
  credentials_ =
      engine::CredentialStore::Open(options_.dataDir, kApplication, options_.credentials);
  analytics_ = std::make_unique<engine::Analytics>(options_.dataDir, clock_);
}

// Undoes OpenStores in reverse. The lock goes last, so whatever a store still writes while closing
// happens under it. Resetting an already empty pointer does nothing, so a repeated call is
// harmless.
void GameDevice::CloseStores() {
  analytics_.reset();
  credentials_.reset();
  preferences_.reset();
  writerLock_.reset();
}

// Closing comes first so that the lock is free to be taken anew and the new stores read what the
// old ones left on disk. If opening throws, the stores not yet reached stay null and their
// accessors must not be used.
void GameDevice::Reopen() {
  CloseStores();
  OpenStores();
}

void SetUpGameScene(engine::Scene& scene, GameDevice& device, const GameSceneOptions& options) {
  RegisterGameComponents();
  GameServices& services = GameServices::Of(scene);
  // Filled in early because later steps, such as RepairOnce, are handed only the scene.
  services.preferences = &device.preferences();
  services.credentials = &device.credentials();
  services.haptics = &device.haptics();
  services.analytics = &device.analytics();
  services.resources = &device.resources();
  // Haptics fall silent while the app is in the background.
  scene.AddLifecycleListener(&device.haptics());

  engine::InputState& input = scene.input();
  input.SetScreenSize(options.screen);
  // A given code overrides the system's language, so a run can be fixed to one language whatever
  // the machine is set to.
  if (options.language.empty()) {
    engine::SystemLanguage::Apply(input);
  } else {
    input.SetSystemLanguage(options.language);
  }
  // The result is dropped on purpose: the call is made to have the event system present in the
  // scene.
  scene.Service<engine::EventSystem>();
  if (options.clips) scene.Service<engine::AnimationSystem>().SetClips(options.clips);
  // Characters walk through each other and through coconuts; everything else interacts.
  engine::PhysicsWorld& physics = scene.Service<engine::PhysicsWorld>();
  physics.SetLayersInteract(GameLayers::kCharacter, GameLayers::kCharacter, false);
  physics.SetLayersInteract(GameLayers::kCharacter, GameLayers::kCoconut, false);
  // The loader outlives this function, so it captures a plain pointer by value. Reopen does not
  // replace the resources, so the pointer holds as long as the device does.
  engine::Resources* resources = &device.resources();
  scene.Service<engine::SpriteLibrary>().SetLoader(
      [resources](std::string_view name) { return resources->LoadImage(name); });
  RegisterGameMaterials(scene.Service<engine::MaterialLibrary>());

  // Every stored value is sound before anything loaded reads it, so no read in a frame has to
  // doubt it.
  StoredValues::RepairOnce(scene);

  engine::AudioSystem& audio = scene.Service<engine::AudioSystem>();
  // The clips are registered whether or not a device is wanted, so a silent scene knows the same
  // sounds by name as an audible one.
  GameSounds::Register(audio);
  if (options.soundDevice) OpenSoundDevice(scene);
}

void OpenSoundDevice(engine::Scene& scene) {
  std::string error;
  // The last argument is passed by reference, so the callee sees the text Open wrote into it,
  // whichever argument is evaluated first.
  UseSoundDevice(scene, engine::DeviceAudioOutput::Open(&error), error);
}

void UseSoundDevice(engine::Scene& scene, std::unique_ptr<engine::DeviceAudioOutput> device,
                    const std::string& error) {
  // A null device is the only sign of failure; the error text is read in that case alone.
  // Otherwise ownership passes to the audio system.
  if (device) {
    scene.Service<engine::AudioSystem>().SetOutput(std::move(device));
  } else {
    engine::LogWarning("no sound device (" + error + "): playing silently");
  }
}

// Needs only a library, no device or scene. Each channel is a byte from 0 to 255 in red, green,
// blue order, so ShirtRed is 232, 80, 62.
void RegisterGameMaterials(engine::MaterialLibrary& library) {
  // The supporters' shirts: bright, and far enough apart that neighbours read as different.
  library.Register("ShirtRed", engine::Color::FromBytes(0xE8, 0x50, 0x3E));
  library.Register("ShirtBlue", engine::Color::FromBytes(0x3F, 0x8F, 0xF0));
  library.Register("ShirtYellow", engine::Color::FromBytes(0xFF, 0xD2, 0x3A));
  library.Register("ShirtGreen", engine::Color::FromBytes(0x4C, 0xC0, 0x5A));
  library.Register("ShirtPurple", engine::Color::FromBytes(0xA8, 0x6C, 0xF0));
  library.Register("ShirtOrange", engine::Color::FromBytes(0xFF, 0x8C, 0x2A));
  library.Register("ShirtWhite", engine::Color::FromBytes(0xF6, 0xF6, 0xF6));
}

}  // namespace island
