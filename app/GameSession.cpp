#include "app/GameSession.h"

#include <unistd.h>

#include <stdexcept>

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptPlayer.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/scene_io/SceneLoader.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/GameComponents.h"
#include "game/ui/ButtonImages.h"

namespace island {
namespace {
// Collision layers the scene files use.
constexpr int kCharacterLayer = 1;
constexpr int kCoconutLayer = 2;
}  // namespace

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
  return ISLAND_ASSET_DIR;
}

GameSession::GameSession(const IslandOptions& options, bool headless) : options_(options) {
  RegisterGameComponents();
  dataDir_ = engine::PreferenceStore::DataDirectory(options.dataDir);
  preferences_ =
      std::make_unique<engine::PreferenceStore>(dataDir_ / engine::PreferenceStore::kFileName);
  credentials_ = engine::CredentialStore::Open(dataDir_);
  haptics_ = std::make_unique<engine::RecordingHaptics>();

  scene_ = std::make_unique<engine::Scene>(options.seed);
  // A headless run's dates follow game time, so two runs with the same seed match exactly.
  if (headless) scene_->SetWallClock(&simulatedClock_);
  analytics_ = std::make_unique<engine::Analytics>(dataDir_, scene_->wallClock());

  const std::filesystem::path assets = AssetDir();
  resources_ = std::make_unique<engine::Resources>(assets);
  RegisterButtonImages(*resources_);

  services_.preferences = preferences_.get();
  services_.credentials = credentials_.get();
  services_.haptics = haptics_.get();
  services_.analytics = analytics_.get();
  services_.resources = resources_.get();
  GameServices::Install(&services_);

  engine::InputState& input = scene_->input();
  input.SetScreenSize({options.screenWidth, options.screenHeight});
  engine::SystemLanguage::Apply(input);
  scene_->Service<engine::EventSystem>();
  // Characters walk through each other and through coconuts; everything else interacts.
  engine::PhysicsWorld& physics = scene_->Service<engine::PhysicsWorld>();
  physics.SetLayersInteract(kCharacterLayer, kCharacterLayer, false);
  physics.SetLayersInteract(kCharacterLayer, kCoconutLayer, false);
  engine::Resources* resources = resources_.get();
  scene_->Service<engine::SpriteLibrary>().SetLoader(
      [resources](std::string_view name) { return resources->LoadImage(name); });

  if (!options.inputFile.empty()) {
    input_ =
        std::make_unique<engine::InputScriptPlayer>(engine::InputScript::Load(options.inputFile));
  }

  const std::filesystem::path sceneFile = assets / "scenes" / (options.scene + ".json");
  if (!std::filesystem::exists(sceneFile))
    throw std::runtime_error("no scene named '" + options.scene + "' (" + sceneFile.string() + ")");
  engine::SceneLoader::LoadScene(*scene_, sceneFile, assets / "templates");
  ShowStoreNotice();
}

void GameSession::ShowStoreNotice() {
  // The store has already said so on stderr; the player reads it on the start overlay, which
  // stays until the first touch.
  const std::optional<std::string>& notice = preferences_->recoveryNotice();
  if (!notice) return;
  engine::GameObject* hint = scene_->Find("Canvas/Tutorial/Hint");
  engine::Label* label = hint ? hint->GetComponent<engine::Label>() : nullptr;
  if (!label) return;
  label->SetText(*notice);
  label->SetFontSize(40);
  if (auto* rect = hint->GetComponent<engine::RectTransform>()) rect->sizeDelta.y = 420;
  hint->transform().parent()->gameObject().SetActive(true);
}

GameSession::~GameSession() {
  scene_.reset();
  GameServices::Install(nullptr);
}

void GameSession::Step(float dt, float realDt) {
  if (input_) input_->BeforeStep(*scene_, dt);
  scene_->Step(dt, realDt);
  simulatedClock_.Set(clockStartMs_ + static_cast<int64_t>(scene_->time().time * 1000.0 + 0.5));
}

int GameSession::hapticPulses() const { return static_cast<int>(haptics_->pulses()); }
int GameSession::analyticsEvents() const { return analytics_->events(); }
const std::optional<std::string>& GameSession::storeNotice() const {
  return preferences_->recoveryNotice();
}

}  // namespace island
