#include "app/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/FrameTimeStats.h"
#include "app/GameScreenshot.h"
#include "app/GameSession.h"
#include "app/RunReport.h"
#include "bot/Autopilot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlTextInput.h"
#include "engine/platform/TextEntry.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"
#include "engine/render/SoftwareGlDriver.h"
#include "game/art/CharacterRigs.h"
#include "game/art/IslandArt.h"
#include "game/progress/UserManager.h"

namespace island {
namespace {
// Set while the program's statics are made, before main: start-up is measured from here.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();
}  // namespace

namespace {

bool IsEditKey(int key) {
  using namespace engine::KeyCode;
  return key == Backspace || key == Delete || key == Return || key == KeypadEnter ||
         key == LeftArrow || key == RightArrow || key == Home || key == End;
}

}  // namespace

WindowRun::WindowRun(engine::Scene& scene) : scene_(scene) {}

float WindowRun::FrameTime(double realSeconds) {
  if (!(realSeconds > 0.0)) return 0.0f;  // also NaN: a clock that went backwards
  return static_cast<float>(std::min(realSeconds, static_cast<double>(kMaxFrameTime)));
}

void WindowRun::Pointer(const engine::WindowEvent& e) {
  engine::PointerEvent p;
  p.position = e.position;
  p.type = e.type == engine::WindowEventType::PointerDown ? engine::PointerEvent::Type::Down
           : e.type == engine::WindowEventType::PointerUp ? engine::PointerEvent::Type::Up
                                                          : engine::PointerEvent::Type::Move;
  if (!e.touch) {
    // A release or move without a press (the press happened outside the window) is not a
    // gesture the game has seen; a second press without a release is not either.
    if (p.type == engine::PointerEvent::Type::Down) {
      if (mouseDown_) return;
      mouseDown_ = true;
    } else if (!mouseDown_) {
      return;
    } else if (p.type == engine::PointerEvent::Type::Up) {
      mouseDown_ = false;
    }
    mousePosition_ = e.position;
    p.pointerId = 0;
    scene_.input().PushPointer(p);
    return;
  }
  // Fingers are numbered from 1 in the order they touch, a number free again once lifted.
  auto slot = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.pointer != 0 && f.id == e.pointerId; });
  if (p.type == engine::PointerEvent::Type::Down) {
    if (slot != fingers_.end()) return;
    slot = std::find_if(fingers_.begin(), fingers_.end(),
                        [](const Finger& f) { return f.pointer == 0; });
    if (slot == fingers_.end()) return;  // more fingers than any game gesture needs
    slot->id = e.pointerId;
    slot->pointer = static_cast<int>(slot - fingers_.begin()) + 1;
  } else if (slot == fingers_.end()) {
    return;
  }
  slot->position = e.position;
  p.pointerId = slot->pointer;
  scene_.input().PushPointer(p);
  if (p.type == engine::PointerEvent::Type::Up) slot->pointer = 0;
}

void WindowRun::ReleaseAll() {
  // A pointer still held when the window loses the focus may never report its release here;
  // ending the gesture now keeps the player from running on by itself.
  engine::PointerEvent p;
  p.type = engine::PointerEvent::Type::Up;
  if (mouseDown_) {
    p.position = mousePosition_;
    p.pointerId = 0;
    scene_.input().PushPointer(p);
    mouseDown_ = false;
  }
  for (Finger& f : fingers_) {
    if (f.pointer == 0) continue;
    p.position = f.position;
    p.pointerId = f.pointer;
    scene_.input().PushPointer(p);
    f.pointer = 0;
  }
}

void WindowRun::UpdateBackground() {
  // A desktop window without the focus counts as in the background too: the player is
  // elsewhere. Both signals come in pairs (minimised and unfocused), so the state, not each
  // event, decides.
  const bool background = minimised_ || !focused_;
  if (background == paused_) return;
  if (background) ReleaseAll();
  paused_ = background;
  // Behaviours save, listeners (haptics) fall silent, the sound fades out and picks up where it
  // was on return; no game time passes until then.
  scene_.SendAppPause(background);
  scene_.Service<engine::AudioSystem>().SetPaused(background);
}

void WindowRun::Handle(std::span<const engine::WindowEvent> events) {
  using T = engine::WindowEventType;
  for (const engine::WindowEvent& e : events) {
    switch (e.type) {
      case T::PointerDown:
      case T::PointerMove:
      case T::PointerUp:
        // Touches on a window in the background belong to nobody.
        if (!paused_) Pointer(e);
        break;
      case T::KeyDown:
        if (paused_) break;
        if (!e.repeat) scene_.input().PushKeyDown(e.keycode);
        // A held editing key repeats in a text field, as it does everywhere else.
        if (IsEditKey(e.keycode)) scene_.input().PushEditKey(e.keycode);
        break;
      case T::TextInput:
        if (!paused_) scene_.input().PushTypedText(e.text);
        break;
      case T::KeyUp:
        scene_.input().PushKeyUp(e.keycode);
        break;
      case T::FocusGained:
        focused_ = true;
        scene_.SendAppFocus(true);
        UpdateBackground();
        break;
      case T::FocusLost:
        focused_ = false;
        scene_.input().ReleaseKeys();
        scene_.SendAppFocus(false);
        UpdateBackground();
        break;
      case T::EnteringBackground:
      case T::Minimised:
        minimised_ = true;
        UpdateBackground();
        break;
      case T::Restored:
        minimised_ = false;
        UpdateBackground();
        break;
      case T::LowMemory:
        scene_.SendLowMemory();
        break;
      case T::Resized:
        // A resized or rotated window is laid out at its new size at once, so the touches that
        // follow in this batch (already in the new size's pixels) meet the layout they were
        // aimed at; the loop also reads the drawable every frame, for drivers that send none.
        if (e.size.x > 0 && e.size.y > 0) scene_.input().SetScreenSize(e.size);
        break;
      case T::Quit:
        quit_ = true;
        break;
    }
  }
}

namespace {

void SaveProgress() {
  if (UserManager* user = UserManager::Instance()) user->Save();
}

}  // namespace

int RunWindow(const IslandOptions& options) {
  if (options.autopilot && !options.inputFile.empty()) {
    throw std::invalid_argument(
        "--autopilot and --input cannot be used together: the bot has the only finger");
  }
  // Two drawing threads hold 30 frames a second of the window on a CPU rasteriser with room
  // to spare.
  engine::SoftwareGlDriver::LimitThreads(2);
#if defined(__SANITIZE_ADDRESS__)
  // Checked builds run the window on the software driver too; see KeepLoaded for why.
  engine::SoftwareGlDriver::KeepLoaded();
#endif
  // A recorded run steps by the fixed step its script header names, so a headless replay
  // takes the same steps; the pacer still holds it to the display's rate.
  const bool recording = !options.recordFile.empty();
  // The game loads (store, scene, pictures) while the window and the GL context open: neither
  // needs the other until the first frame, and each takes a good part of the start-up.
  std::future<std::unique_ptr<GameSession>> loading =
      std::async(std::launch::async, [&] { return std::make_unique<GameSession>(options, false); });
  // So does the UI font (baked on a first start, read from its cache after): only its texture
  // needs the context.
  engine::Renderer::Options rendererOptions;
  rendererOptions.fontCacheFile = GameSession::FontCacheFile(options).string();
  std::future<std::shared_ptr<engine::Font>> fontLoading = std::async(
      std::launch::async, [path = rendererOptions.fontPath, cache = rendererOptions.fontCacheFile] {
        auto font = std::make_shared<engine::Font>();
        std::string fontError;
        if (!font->Load(path, cache, &fontError))
          throw std::runtime_error("cannot start the renderer: " + fontError);
        return font;
      });
  engine::WindowOptions windowOptions;
  windowOptions.title = "Island";
  windowOptions.gles = options.gles;
  std::string error;
  std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open(windowOptions, &error);
  if (!window) throw std::runtime_error("cannot open the game window: " + error);
  engine::Renderer renderer;
  // A CPU rasteriser pays for every sample of every pixel: without multisampling a frame costs
  // half as much, which is the difference between a laptop's fan and none.
  // For the same reason its shadow map has a quarter of the texels: about one texel to a pixel
  // of the window.
  const bool softwareRasteriser = window->IsSoftwareRasteriser();
  if (softwareRasteriser) {
    rendererOptions.msaaSamples = 0;
    rendererOptions.shadowMapSize = 1024;
  }
  rendererOptions.font = fontLoading.get();
  if (!renderer.Init(rendererOptions, &error))
    throw std::runtime_error("cannot start the renderer: " + error);
  const CharacterRigs rigs(GameSession::AssetDir() / "clips");
  engine::SceneView view(renderer);
  if (!RegisterIslandArt(renderer, view.Looks(), &error) || !view.Init(&error))
    throw std::runtime_error("cannot start the renderer: " + error);
  rigs.Install(renderer, view.World());
  engine::DebugOverlay overlay;
  if (!overlay.Init(window.get(), window->DrawableSize(), &error))
    throw std::runtime_error("cannot start the debug overlay: " + error);

  // Text fields type through SDL's text input (the system keyboard on a phone); it must
  // outlive the scene.
  engine::SdlTextInput textInput;
  const std::unique_ptr<GameSession> loaded = loading.get();
  GameSession& session = *loaded;
  session.scene().Service<engine::TextEntry>().SetTextInput(&textInput);
  session.OpenSoundDeviceInBackground();
  engine::Scene& scene = session.scene();
  std::unique_ptr<Autopilot> bot;
  if (options.autopilot) bot = std::make_unique<Autopilot>(scene, options.seed);

  WindowRun run(scene);
  // Low memory: the pictures' textures not on screen are made again when next shown.
  struct ViewMemory final : engine::AppLifecycleListener {
    explicit ViewMemory(engine::SceneView& v) : view(v) {}
    void OnLowMemory() override {
      engine::LogInfo("low memory: freed " + std::to_string(view.DropRebuildable()) +
                      " picture textures");
    }
    engine::SceneView& view;
  } viewMemory(view);
  scene.AddLifecycleListener(&viewMemory);
  struct Unlisten {
    engine::Scene& scene;
    engine::AppLifecycleListener* listener;
    ~Unlisten() { scene.RemoveLifecycleListener(listener); }
  } unlisten{scene, &viewMemory};
  // A CPU rasteriser draws every pixel on the cores the game runs on, so the window draws at
  // half the display's rate there (30 frames a second at 60 Hz, as casual games do on a
  // phone's battery saver): that halves what the window costs. A recorded run keeps the full
  // rate, as it steps by a fixed step each frame.
  int frameRate =
      window->RefreshRate() > 0 ? window->RefreshRate() : engine::FramePacer::kDefaultRate;
  if (softwareRasteriser && !recording) {
    frameRate = std::max(frameRate / 2, 1);
    engine::LogInfo("software rasteriser: drawing " + std::to_string(frameRate) +
                    " frames a second");
  }
  engine::FramePacer pacer(frameRate);
  std::vector<engine::WindowEvent> events;
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  const Clock::time_point opened = last;
  long frames = 0;
  FrameTimeStats frameTimes;
  auto finished = [&] {
    if (options.frames && frames >= *options.frames) return true;
    return options.seconds && scene.time().time >= *options.seconds - 1e-9;
  };
  bool saved = false;
  bool waited = false;  // the last turn of the loop waited in the background
  while (true) {
    events.clear();
    window->PollEvents(events);
    run.Handle(events);
    if (run.quitRequested()) break;
    const Clock::time_point now = Clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    last = now;
    const glm::ivec2 drawable = window->DrawableSize();
    textInput.SetWindowScale(drawable.y, window->WindowSize().y > 0
                                             ? float(drawable.y) / float(window->WindowSize().y)
                                             : 1.0f);
    if (run.paused() || drawable.x <= 0 || drawable.y <= 0) {
      // Minimised: no game time passes and nothing is drawn; wait for the window to return.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pacer.Reset();
      waited = true;
      continue;
    }
    // Frame times are the drawn frames': the waits in the background, and the first frame's
    // time (the window opening), are not frames a player saw.
    if (frames > 0 && !waited) frameTimes.Add(real);
    waited = false;
    scene.input().SetScreenSize(drawable);
    session.AttachSoundDeviceWhenOpen();
    if (bot) bot->BeforeFrame();
    if (recording) {
      session.Step(options.dt, options.dt);
    } else {
      session.Step(WindowRun::FrameTime(real), static_cast<float>(real));
    }
    ++frames;
    view.Draw(scene, drawable);
    overlay.Draw(scene, drawable, scene.time().deltaTime);
    if (finished()) {
      if (!options.screenshotFile.empty())
        GameScreenshot::SaveFrame(renderer, options.screenshotFile);
      saved = true;
      break;
    }
    window->SwapBuffers();
    if (frames == 1) {
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - kProgramStart).count();
      engine::LogInfo("first frame shown " + std::to_string(std::lround(ms)) + " ms after start");
    }
    // Vsync is a request that software drivers and some compositors ignore; the pacer makes
    // sure the game never draws frames the display cannot show.
    pacer.Wait();
  }
  SaveProgress();
  session.FinishRecording(frames);
  if (!options.reportFile.empty()) {
    std::ofstream out(options.reportFile);
    if (!out) throw std::runtime_error("cannot write the report to " + options.reportFile);
    nlohmann::json report = BuildRunReport(
        session, frames, std::chrono::duration<double>(Clock::now() - opened).count());
    // Real frame times, as the player felt them (wall clock: they differ from run to run).
    report["wall_frame_ms"] = frameTimes.Report();
    out << report.dump(2) << "\n";
  }
  const double wall = std::chrono::duration<double>(Clock::now() - opened).count();
  engine::LogInfo("drew " + std::to_string(frames) + " frames in " +
                  std::to_string(wall).substr(0, 5) + " s on " + window->GlDescription());
  if (!saved && !options.screenshotFile.empty()) {
    // Closed before the time asked for (or none was asked for): the picture is the game as left.
    const glm::ivec2 drawable = window->DrawableSize();
    if (drawable.x > 0 && drawable.y > 0) {
      scene.input().SetScreenSize(drawable);
      view.Draw(scene, drawable);
      overlay.Draw(scene, drawable, 0.0f);
      GameScreenshot::SaveFrame(renderer, options.screenshotFile);
    }
  }
  return 0;
}

}  // namespace island
