#include "app/GameSession.h"

#include <unistd.h>

#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRequests.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptPlayer.h"
#include "engine/platform/InputScriptRecorder.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/StartupTimeline.h"
#include "engine/scene_io/SceneLoader.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/art/CharacterRigs.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "game/setup/StoredValues.h"
#include "game/ui/InGameUIController.h"

namespace island {

std::string GameSession::BakedFontAtlasFile() {
#ifdef ISLAND_FONT_ATLAS
  return ISLAND_FONT_ATLAS;
#else
  return "";
#endif
}

std::filesystem::path GameSession::FontCacheFile(const IslandOptions& options) {
  return engine::PreferenceStore::DataDirectory(options.dataDir) / "cache" / "ui-font.atlas";
}

std::filesystem::path GameSession::AssetDir() {
  // An installed game keeps its assets next to the program; a build tree uses the sources.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& candidate :
         {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"}) {
      if (std::filesystem::is_directory(candidate / "scenes", ec)) return candidate;
    }
  }
#ifdef __EMSCRIPTEN__
  // The browser build packs its assets at the root of its file system.
  if (std::filesystem::is_directory("/assets/scenes", ec)) return "/assets";
#endif
  return ISLAND_ASSET_DIR;
}

GameSession::GameSession(const IslandOptions& options, bool headless)
    : options_(options), headless_(headless) {
  dataDir_ = GameDevice::DataDirectory(options.dataDir);
  scene_ = std::make_unique<engine::Scene>(options.seed);
  // A headless or recorded run's dates follow game time, so two runs with the same seed (and
  // a replay of a recording) match exactly.
  if (headless || !options.recordFile.empty()) scene_->SetWallClock(&simulatedClock_);
  const std::filesystem::path assets = AssetDir();
  device_ =
      std::make_unique<GameDevice>(GameDevice::Options{dataDir_, assets}, scene_->wallClock());
  engine::StartupTimeline::Mark("stores open");
  rigs_ = std::make_shared<const CharacterRigs>(assets / "clips");
  GameSceneOptions sceneOptions;
  sceneOptions.screen = {options.screenWidth, options.screenHeight};
  sceneOptions.clips = &rigs_->clips();
  // The window opens the sound device itself, beside its first frames.
  sceneOptions.soundDevice = false;
  SetUpGameScene(*scene_, *device_, sceneOptions);
  // The run report hears the game's events from the first one on (the starting gold).
  RunStats::Attach(*scene_);

  if (!options.inputFile.empty()) {
    input_ =
        std::make_unique<engine::InputScriptPlayer>(engine::InputScript::Load(options.inputFile));
  }

  if (!options.recordFile.empty()) {
    recorder_ = std::make_unique<engine::InputScriptRecorder>(options.recordFile);
  }

  LoadScene(*scene_, options.scene);
  engine::StartupTimeline::Mark("scene loaded");
  ShowStoreNotice();
}

void GameSession::LoadScene(engine::Scene& scene, const std::string& name) {
  const std::filesystem::path assets = AssetDir();
  const std::filesystem::path sceneFile = assets / "scenes" / (name + ".json");
  if (!std::filesystem::exists(sceneFile))
    throw std::runtime_error("no scene named '" + name + "' (" + sceneFile.string() + ")");
  engine::SceneLoader::LoadScene(scene, sceneFile, assets / "templates");
  // The frame-rate label is for whoever measures, not for players: hidden unless asked for.
  if (engine::GameObject* fps = scene.Find("Canvas/Fps")) fps->SetActive(options_.fps);
}

void GameSession::OpenOver(const std::string& name) {
  if (over_) CloseOver();
  auto over = std::make_unique<engine::Scene>(options_.seed);
  if (headless_ || !options_.recordFile.empty()) over->SetWallClock(&simulatedClock_);
  GameSceneOptions sceneOptions;
  sceneOptions.screen = scene_->input().screenSize();
  sceneOptions.clips = &rigs_->clips();
  SetUpGameScene(*over, *device_, sceneOptions);
  over->Service<engine::SceneRequests>().SetCanClose(true);
  try {
    LoadScene(*over, name);
  } catch (...) {
    over.reset();
    scene_->MakeCurrent();
    throw;
  }
  // The first scene waits in the background: it saves now, and no time passes for it.
  scene_->SendAppPause(true);
  over->Service<engine::AudioSystem>().SetOutput(
      scene_->Service<engine::AudioSystem>().TakeOutput());
  over_ = std::move(over);
  over_->MakeCurrent();
  if (sceneChange_) sceneChange_(*over_);
}

void GameSession::CloseOver() {
  if (!over_) return;
  // The sound device goes back before the scene that played through it.
  scene_->Service<engine::AudioSystem>().SetOutput(
      over_->Service<engine::AudioSystem>().TakeOutput());
  over_.reset();
  scene_->MakeCurrent();
  scene_->SendAppPause(false);
  if (sceneChange_) sceneChange_(*scene_);
}

bool GameSession::Back() {
  if (over_) {
    CloseOver();
    return true;
  }
  engine::Scene::CurrentScope current(*scene_);
  InGameUIController* ui = InGameUIController::Instance();
  return ui && ui->CloseOpenPanel();
}

void GameSession::TakeRequests() {
  engine::Scene& active = scene();
  engine::SceneRequests* requests = active.FindService<engine::SceneRequests>();
  if (!requests) return;
  const bool close = requests->TakeClose();
  const std::optional<std::string> open = requests->TakeOpen();
  if (close && over_) {
    CloseOver();
  } else if (open && !over_) {
    try {
      OpenOver(*open);
    } catch (const std::exception& e) {
      engine::LogError(std::string("island: ") + e.what());
    }
  }
}

void GameSession::ShowStoreNotice() {
  // The store and the progress have already said so in the log; the player reads it on the
  // start overlay, which stays until the first touch.
  std::string text = device_->preferences().recoveryNotice().value_or("");
  for (const std::string& notice : StoredValues::Notices(*scene_))
    text += (text.empty() ? "" : " ") + notice;
  if (!text.empty()) ShowNotice(text);
}

void GameSession::ShowNotice(const std::string& text) {
  engine::GameObject* hint = scene_->Find("Canvas/Tutorial/Hint");
  engine::Label* label = hint ? hint->GetComponent<engine::Label>() : nullptr;
  if (!label) return;
  label->SetText(text);
  label->SetFontSize(40);
  if (auto* rect = hint->GetComponent<engine::RectTransform>()) rect->sizeDelta.y = 420;
  hint->transform().parent()->gameObject().SetActive(true);
}

GameSession::~GameSession() {
  over_.reset();
  scene_.reset();  // the scene's behaviours still use the device as they go
}

void GameSession::Step(float dt, float realDt) {
  engine::Scene& scene = this->scene();
  if (input_) input_->BeforeStep(scene, dt);
  if (recorder_) {
    if (!recorder_->started()) {
      engine::InputScriptHeader header;
      header.seed = options_.seed;
      header.step = static_cast<double>(dt);
      header.screenWidth = scene.input().screenSize().x;
      header.screenHeight = scene.input().screenSize().y;
      recorder_->Start(header);
    }
    recorder_->Frame(scene.input(), scene.time().time + static_cast<double>(dt));
  }
  scene.Step(dt, realDt);
  playedSeconds_ += dt;
  // Once per run the player learns that progress is not reaching the disk (the game plays on and
  // the store keeps trying); the log has said it already.
  if (!saveProblemShown_ && device_->preferences().saveProblem()) {
    saveProblemShown_ = true;
    ShowNotice(*device_->preferences().saveProblem());
  }
  simulatedClock_.Set(clockStartMs_ + static_cast<int64_t>(playedSeconds_ * 1000.0 + 0.5));
  // A scene opened or closed from this frame's touches is so before the next frame.
  TakeRequests();
}

bool GameSession::SaveProgress() {
  // The world's counts wait up to a second for their batch: the end of a run is their last.
  {
    engine::Scene::CurrentScope current(*scene_);
    if (UserManager* user = UserManager::Instance()) user->SaveWorld();
  }
  if (!device_->preferences().Flush()) return false;
  // Committed. Folding the log into the main file leaves one file that holds it all; a log
  // left beside it (a reader in the way) loses nothing, so that is no failure to save.
  device_->preferences().Save();
  return true;
}

void GameSession::OpenSoundDeviceInBackground() {
  if (!soundOpening_) soundOpening_ = std::make_unique<engine::DeviceAudioOpening>();
}

void GameSession::AttachSoundDeviceWhenOpen() {
  if (!soundOpening_ || !soundOpening_->Done()) return;
  std::string error;
  std::unique_ptr<engine::DeviceAudioOutput> device = soundOpening_->Take(&error);
  UseSoundDevice(scene(), std::move(device), error);
  soundOpening_.reset();
}

void GameSession::FinishRecording(long frames) {
  if (recorder_) recorder_->Finish(frames);
}

int GameSession::hapticPulses() const { return static_cast<int>(device_->haptics().pulses()); }
int GameSession::analyticsEvents() const { return device_->analytics().events(); }
const std::optional<std::string>& GameSession::storeNotice() const {
  return device_->preferences().recoveryNotice();
}

}  // namespace island
