/*
 * Runs a small scene of its own in place of the game, saying that another process holds the save,
 * until the player quits or a limit is reached. The constructor does everything that can fail: it
 * loads the scene, fills in the message and connects the button. After that, Step is meant to be
 * called until Done turns true; quit_, frames_ and the scene's clock are all that Done looks at,
 * and Report can sum up the run.
 */
#include "app/OpenElsewhereScreen.h"

#include <stdexcept>

#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/scene_io/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/GameComponents.h"
#include "game/ui/ButtonImages.h"

namespace island {

OpenElsewhereScreen::OpenElsewhereScreen(std::string line, const std::string& holder,
                                         glm::ivec2 screen, std::optional<long> frames,
                                         std::optional<double> seconds,
                                         std::unique_ptr<engine::InputScriptPlayer> script)
    : line_(std::move(line)),
      script_(std::move(script)),
      frameLimit_(frames),
      secondsLimit_(seconds) {
  // Only the game's pictures: no store, no analytics, nothing in the data folder.
  const std::filesystem::path assets = GameSession::AssetDir();
  resources_ = std::make_unique<engine::Resources>(assets);
  RegisterButtonImages(*resources_);
  RegisterGameComponents();
  scene_.input().SetScreenSize(screen);
  scene_.Service<engine::EventSystem>();
  // The loader keeps this raw pointer inside scene_. It stays valid because resources_ is declared
  // before scene_ and is therefore destroyed after it.
  engine::Resources* resources = resources_.get();
  scene_.Service<engine::SpriteLibrary>().SetLoader(
      [resources](std::string_view name) { return resources->LoadImage(name); });
  engine::SceneLoader::LoadScene(scene_, assets / "scenes" / "open_elsewhere.json",
                                 assets / "templates");

  // These names must match the scene file; if either object or its component is missing, the
  // constructor throws.
  engine::GameObject* text = scene_.Find(std::string(kPanel) + "/Text");
  engine::GameObject* quit = scene_.Find(std::string(kPanel) + "/Quit");
  engine::Label* label = text ? text->GetComponent<engine::Label>() : nullptr;
  engine::Button* button = quit ? quit->GetComponent<engine::Button>() : nullptr;
  if (!label || !button)
    throw std::runtime_error("scene open_elsewhere: no message text or Quit button");
  label->SetText("Another copy of the game" +
                 (holder.empty() ? std::string() : " (process " + holder + ")") +
                 " is playing this save. Close it, then start the game again.");
  // Only sets a flag, so the current frame still runs to its end and Done() reports the quit
  // afterwards.
  button->AddListener([this] { quit_ = true; });
}

// Defined here because the header only forward-declares Resources, and unique_ptr needs the full
// type to delete it.
OpenElsewhereScreen::~OpenElsewhereScreen() = default;

void OpenElsewhereScreen::Step(float dt) {
  // Scripted touches go in first, so the scene handles them in this same frame.
  if (script_) script_->BeforeStep(scene_, dt);
  scene_.Step(dt);
  ++frames_;
}

bool OpenElsewhereScreen::Done() const {
  if (quit_) return true;
  if (frameLimit_ && frames_ >= *frameLimit_) return true;
  // Summed frame times can end a hair short of the limit; with a limit of 10, a clock at
  // 9.9999999995 counts as done instead of costing one more frame.
  return secondsLimit_ && scene_.time().time >= *secondsLimit_ - 1e-9;
}

nlohmann::json OpenElsewhereScreen::Report(double wallSeconds) {
  nlohmann::json report;
  report["open_elsewhere"] = line_;
  report["progress_saved"] = false;
  report["frames"] = frames_;
  report["game_time"] = scene_.time().time;
  report["wall_seconds"] = wallSeconds;
  report["quit_by_player"] = quit_;
  nlohmann::json ui = nlohmann::json::object();
  ui["screen"] = {scene_.input().screenSize().x, scene_.input().screenSize().y};
  for (const std::string& path : {std::string(kPanel), std::string(kPanel) + "/Quit"}) {
    const engine::GameObject* object = scene_.Find(path);
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    // A piece that is not found is left out of the report.
    if (!rect) continue;
    const engine::UiRect on = rect->screenRect().Normalized();
    ui[path] = {{"shown", object->activeInHierarchy()},
                {"rect", {on.x, on.y, on.width, on.height}}};
  }
  report["ui"] = ui;
  return report;
}

}  // namespace island
