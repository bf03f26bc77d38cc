#include "app/WindowRun.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>

#include "app/GameScreenshot.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptPlayer.h"
#include "engine/platform/ProcessStart.h"
#include "engine/platform/StartupTimeline.h"
#include "engine/platform/TextEntry.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/WebPage.h"
#endif
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"
#include "engine/render/SoftwareGlDriver.h"
#include "engine/storage/WriterLock.h"
#include "game/art/CharacterRigs.h"
#include "game/art/IslandArt.h"
#include "game/art/sounds/GameSounds.h"

namespace island {
namespace {

// Set while the program's statics are made, before main: start-up is measured from here.
const std::chrono::steady_clock::time_point kProgramStart = [] {
  engine::StartupTimeline::Mark("libraries loaded");
  return std::chrono::steady_clock::now();
}();

// The game loads (store, scene, pictures) and the UI font is read while the window and its GL
// context open: neither needs the other until the first frame, and each takes a good part of
// the start-up. A browser without threads loads them in turn.
#if defined(__EMSCRIPTEN__)
constexpr std::launch kStartUp = std::launch::deferred;
#else
constexpr std::launch kStartUp = std::launch::async;
#endif

// What drawing the game needs: the window and its context, the renderer with the game's art,
// the debug overlay. Made before the session is handed over, gone after the scene.
struct Loading {
  std::future<std::unique_ptr<GameSession>> session;
  std::future<std::shared_ptr<engine::Font>> font;
};

Loading StartLoading(const IslandOptions& options, const engine::Renderer::Options& renderer) {
  Loading loading;
  loading.session =
      std::async(kStartUp, [options] { return GameRun::NewSession(options, /*headless=*/false); });
  loading.font = std::async(kStartUp, [path = renderer.fontPath, cache = renderer.fontCacheFile,
                                       baked = renderer.fontAtlasFile] {
    auto font = std::make_shared<engine::Font>();
    std::string fontError;
    if (!font->Load(path, cache, baked, &fontError))
      throw std::runtime_error("cannot start the renderer: " + fontError);
    return font;
  });
  return loading;
}

std::unique_ptr<engine::SdlWindow> OpenWindow(const IslandOptions& options) {
  engine::WindowOptions windowOptions;
  windowOptions.title = "Island";
  windowOptions.gles = options.gles;
#if defined(__EMSCRIPTEN__)
  // A browser speaks WebGL 2 (OpenGL ES 3.0). The page sizes the canvas (its CSS size at a
  // capped pixel ratio) and the window follows it frame by frame, in canvas pixels, so SDL must
  // neither scale it for the display nor resize it itself.
  const glm::ivec2 canvas = engine::WebPage::CanvasSize();
  windowOptions.gles = true;
  windowOptions.highDpi = false;
  windowOptions.resizable = false;
  windowOptions.width = canvas.x;
  windowOptions.height = canvas.y;
#endif
  std::string error;
  std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open(windowOptions, &error);
  if (!window) throw std::runtime_error("cannot open the game window: " + error);
  return window;
}

// When each stage of the start-up ended, from the process's start.
nlohmann::json StartupReport() {
  nlohmann::json stages = nlohmann::json::array();
  for (const auto& [name, ms] : engine::StartupTimeline::Stages())
    stages.push_back({{"stage", name}, {"ms", std::round(ms * 10.0) / 10.0}});
  return stages;
}

}  // namespace

struct WindowGame::Gpu final : engine::AppLifecycleListener {
  std::unique_ptr<engine::SdlWindow> window;
  engine::Renderer renderer;
  std::shared_ptr<const CharacterRigs> rigs;  // the session's, kept as long as the drawer
  engine::SceneView view{renderer};
  engine::DebugOverlay overlay;

  // Starts the renderer with the game's art on the window's context.
  void Start(engine::Renderer::Options options, std::future<std::shared_ptr<engine::Font>>& font) {
    // A CPU rasteriser pays for every sample of every pixel: without multisampling a frame
    // costs half as much, which is the difference between a laptop's fan and none. For the
    // same reason its shadow map has a quarter of the texels: about one texel to a pixel of
    // the window.
    if (window->IsSoftwareRasteriser()) {
      options.msaaSamples = 0;
      options.shadowMapSize = 1024;
    }
    options.font = font.get();
    engine::StartupTimeline::Mark("font");
    std::string error;
    if (!renderer.Init(options, &error))
      throw std::runtime_error("cannot start the renderer: " + error);
    engine::StartupTimeline::Mark("renderer");
    if (!RegisterIslandArt(renderer, view.Looks(), &error) || !view.Init(&error))
      throw std::runtime_error("cannot start the renderer: " + error);
    if (!overlay.Init(window.get(), window->DrawableSize(), &error))
      throw std::runtime_error("cannot start the debug overlay: " + error);
    engine::StartupTimeline::Mark("art");
  }

  // Characters are drawn as posed rigs, with the clips the session read for its scene.
  void InstallRigs(std::shared_ptr<const CharacterRigs> sessionRigs) {
    rigs = std::move(sessionRigs);
    rigs->Install(renderer, view.World());
  }

  void Draw(engine::Scene& scene, glm::ivec2 drawable, float dt) {
    view.Draw(scene, drawable);
    overlay.Draw(scene, drawable, dt);
  }

  // Low memory: the pictures' textures not on screen are made again when next shown.
  void OnLowMemory() override {
    engine::LogInfo("low memory: freed " + std::to_string(view.DropRebuildable()) +
                    " picture textures");
  }
};

WindowGame::WindowGame(const IslandOptions& options) : options_(options), gpu_(new Gpu) {
  // Two drawing threads hold 30 frames a second of the window on a CPU rasteriser with room
  // to spare.
  engine::SoftwareGlDriver::LimitThreads(2);
#if defined(__SANITIZE_ADDRESS__)
  // Checked builds run the window on the software driver too; see KeepLoaded for why.
  engine::SoftwareGlDriver::KeepLoaded();
#endif
  // The game's sounds are made in code; they render beside the loading instead of in it.
  GameSounds::Prepare();
  engine::Renderer::Options rendererOptions;
  rendererOptions.fontCacheFile = GameSession::FontCacheFile(options_).string();
  rendererOptions.fontAtlasFile = GameSession::BakedFontAtlasFile();
  Loading loading = StartLoading(options_, rendererOptions);
  gpu_->window = OpenWindow(options_);
  gpu_->Start(rendererOptions, loading.font);

  std::unique_ptr<GameSession> session;
  try {
    session = loading.session.get();
    engine::StartupTimeline::Mark("game ready");
  } catch (const engine::StoreInUseError& e) {
    // Started from a launcher, nobody reads the console: the window says it.
    ShowOpenElsewhere(e.what(), e.holder());
    return;
  }
  gpu_->InstallRigs(session->sharedRigs());
  session->scene().Service<engine::TextEntry>().SetTextInput(&textInput_);
  session->OpenSoundDeviceInBackground();
  session->scene().AddLifecycleListener(gpu_.get());
  // A window without --seconds or --frames plays until it is closed.
  run_ = std::make_unique<GameRun>(options_, std::move(session),
                                   GameRun::Limits{options_.frames, options_.seconds});
  input_ = std::make_unique<engine::WindowInput>(run_->session().scene());
  // The word round opened from the island (and the island again after it) takes the window's
  // touches, its text input and its low-memory word from its first frame.
  run_->session().OnSceneChange([this](engine::Scene& scene) {
    input_->SetScene(scene);
    scene.Service<engine::TextEntry>().SetTextInput(&textInput_);
    scene.AddLifecycleListener(gpu_.get());
  });

  // A recorded run steps by the fixed step its script header names, so a headless replay takes
  // the same steps; the pacer still holds it to the display's rate.
  const bool recording = !options_.recordFile.empty();
  const bool software = gpu_->window->IsSoftwareRasteriser();
  frameRate_ = engine::FramePacer::RateFor(gpu_->window->RefreshRate(), software, recording);
  if (software && !recording)
    engine::LogInfo("software rasteriser: drawing " + std::to_string(frameRate_) +
                    " frames a second");
  opened_ = std::chrono::steady_clock::now();
  clock_.Tick(engine::SteadySeconds());
}

WindowGame::~WindowGame() {
  // The scene goes before the window and the renderer it was drawn with.
  input_.reset();
  run_.reset();
  elsewhere_.reset();
}

bool WindowGame::Step(double nowSeconds) {
  if (elsewhere_) return StepOpenElsewhere(nowSeconds);
  events_.clear();
  gpu_->window->PollEvents(events_);
  PageEvents();
  input_->Handle(events_);
  // Escape or a phone's back key goes back a step (from a scene opened over another, a popup,
  // a panel) before it leaves the game.
  if (input_->quitByBackKey() && run_->session().Back()) input_->KeepRunning();
  if (input_->quitRequested()) return false;
  const double real = clock_.Tick(nowSeconds);
  engine::Scene& scene = run_->session().scene();
  const glm::ivec2 drawable = gpu_->window->DrawableSize();
#if !defined(__EMSCRIPTEN__)
  const glm::ivec2 windowSize = gpu_->window->WindowSize();
  textInput_.SetWindowScale(drawable.y,
                            windowSize.y > 0 ? float(drawable.y) / float(windowSize.y) : 1.0f);
#endif
  idle_ = input_->paused() || drawable.x <= 0 || drawable.y <= 0;
  if (idle_) {
    // Minimised: no game time passes and nothing is drawn until the window returns.
    waited_ = true;
    return true;
  }
  // Frame times are the drawn frames': the waits in the background, and the first frame's time
  // (the window opening), are not frames a player saw.
  if (run_->frames() > 0 && !waited_) frameTimes_.Add(real);
  waited_ = false;
  scene.input().SetScreenSize(drawable);
  run_->session().AttachSoundDeviceWhenOpen();
  if (!options_.recordFile.empty()) {
    run_->StepFrame(options_.dt, options_.dt);
  } else {
    run_->StepFrame(engine::FrameClock::GameStep(real), static_cast<float>(real));
  }
  if (run_->frames() == 1) engine::StartupTimeline::Mark("first frame stepped");
  // The step may have opened a scene over this one or closed the one it was (the word round's
  // "To the island" frees the round): draw whichever is shown now.
  engine::Scene& shown = run_->session().scene();
  gpu_->Draw(shown, drawable, shown.time().deltaTime);
  if (run_->Done()) {
    frameHeld_ = true;
    return false;
  }
  Present();
  return true;
}

void WindowGame::ShowOpenElsewhere(const std::string& line, const std::string& holder) {
  // The console's line as well, for whoever started the game from one (or reads its log). The
  // folder's name can hold anything: control characters show as '?'.
  std::string text = line;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  engine::LogError("island: " + text);
  std::unique_ptr<engine::InputScriptPlayer> script;
  if (!options_.inputFile.empty())
    script =
        std::make_unique<engine::InputScriptPlayer>(engine::InputScript::Load(options_.inputFile));
  elsewhere_ =
      std::make_unique<OpenElsewhereScreen>(text, holder, gpu_->window->DrawableSize(),
                                            options_.frames, options_.seconds, std::move(script));
  input_ = std::make_unique<engine::WindowInput>(elsewhere_->scene());
  frameRate_ = engine::FramePacer::RateFor(gpu_->window->RefreshRate(),
                                           gpu_->window->IsSoftwareRasteriser(), false);
  opened_ = std::chrono::steady_clock::now();
  clock_.Tick(engine::SteadySeconds());
}

bool WindowGame::StepOpenElsewhere(double nowSeconds) {
  events_.clear();
  gpu_->window->PollEvents(events_);
  PageEvents();
  input_->Handle(events_);
  if (input_->quitRequested()) return false;
  const double real = clock_.Tick(nowSeconds);
  const glm::ivec2 drawable = gpu_->window->DrawableSize();
  idle_ = input_->paused() || drawable.x <= 0 || drawable.y <= 0;
  if (idle_) return true;
  engine::Scene& scene = elsewhere_->scene();
  scene.input().SetScreenSize(drawable);
  elsewhere_->Step(engine::FrameClock::GameStep(real));
  gpu_->Draw(scene, drawable, scene.time().deltaTime);
  if (elsewhere_->Done()) {
    frameHeld_ = true;
    return false;
  }
  Present();
  return true;
}

int WindowGame::FinishOpenElsewhere(double wallSeconds) {
  // Nothing to save: the data folder was never touched. The picture and the report say what
  // the player saw.
  if (!options_.screenshotFile.empty()) Shoot(options_.screenshotFile);
  if (!options_.reportFile.empty())
    GameRun::WriteReportFile(options_.reportFile, elsewhere_->Report(wallSeconds));
  return OpenElsewhereScreen::kExitCode;
}

engine::Scene& WindowGame::shownScene() {
  return elsewhere_ ? elsewhere_->scene() : run_->session().scene();
}

long WindowGame::framesStepped() const {
  return elsewhere_ ? elsewhere_->frames() : run_->frames();
}

void WindowGame::PageEvents() {
#if defined(__EMSCRIPTEN__)
  // What was typed into the page's hidden field, as a keyboard would have typed it.
  textInput_.Poll(events_);
  // A page is left, never closed by a key: Escape or a back key must not end the game in it.
  std::erase_if(events_, [](const engine::WindowEvent& e) {
    return e.type == engine::WindowEventType::Quit;
  });
  // The canvas follows the page: a turned phone or a resized browser window is laid out anew.
  const glm::ivec2 canvas = engine::WebPage::CanvasSize();
  if (canvas != gpu_->window->WindowSize()) {
    gpu_->window->SetSize(canvas.x, canvas.y);
    engine::WindowEvent resized;
    resized.type = engine::WindowEventType::Resized;
    resized.size = gpu_->window->DrawableSize();
    events_.push_back(resized);
  }
#endif
}

void WindowGame::SetBackground(bool background) {
  engine::WindowEvent event;
  event.type = background ? engine::WindowEventType::Minimised : engine::WindowEventType::Restored;
  input_->Handle(std::span<const engine::WindowEvent>(&event, 1));
}

nlohmann::json WindowGame::Report() {
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
  if (elsewhere_) return elsewhere_->Report(wall);
  nlohmann::json report = run_->ReportSoFar(wall);
  report["wall_frame_ms"] = frameTimes_.Report();
  report["wall_startup_ms"] = StartupReport();
  return report;
}

void WindowGame::Present() {
  gpu_->window->SwapBuffers();
  if (framesStepped() == 1) {
    engine::StartupTimeline::Mark("first frame shown");
    engine::LogDebug("start-up, ms from the process's start: " +
                     engine::StartupTimeline::Summary());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart)
            .count();
    // Both clocks: the program's own starts after the dynamic loader is done; the kernel's at
    // the process's first instruction.
    std::string line = "first frame shown " + std::to_string(std::lround(ms)) + " ms after start";
    if (const std::optional<double> since = engine::SecondsSinceProcessStart())
      line +=
          " (" + std::to_string(std::lround(*since * 1000.0)) + " ms after the process started)";
    engine::LogInfo(line);
#if defined(__EMSCRIPTEN__)
    engine::WebPage::FirstFrameShown();
#endif
  }
}

void WindowGame::Shoot(const std::string& path) {
  if (!frameHeld_) {
    // Closed before the time asked for (or none was asked for): the picture is the game as left.
    const glm::ivec2 drawable = gpu_->window->DrawableSize();
    if (drawable.x <= 0 || drawable.y <= 0) return;
    engine::Scene& scene = shownScene();
    scene.input().SetScreenSize(drawable);
    gpu_->Draw(scene, drawable, 0.0f);
  }
  GameScreenshot::SaveFrame(gpu_->renderer, path);
}

int WindowGame::Finish() {
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
  engine::LogInfo("drew " + std::to_string(framesStepped()) + " frames in " +
                  std::to_string(wall).substr(0, 5) + " s on " + gpu_->window->GlDescription());
  if (elsewhere_) return FinishOpenElsewhere(wall);
  return run_->Finish(
      wall, [this](const std::string& path) { Shoot(path); },
      [this](nlohmann::json& report) {
        // Real frame times, as the player felt them (wall clock: they differ from run to run).
        report["wall_frame_ms"] = frameTimes_.Report();
        report["wall_startup_ms"] = StartupReport();
      });
}

int RunWindow(const IslandOptions& options) {
  WindowGame game(options);
  engine::FramePacer pacer(game.frameRate());
  engine::RunDesktopLoop(game, &pacer);
  return game.Finish();
}

}  // namespace island
