#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "app/FrameTimeStats.h"
#include "app/GameRun.h"
#include "app/IslandOptions.h"
#include "app/OpenElsewhereScreen.h"
#include "engine/platform/RunLoop.h"
#include "engine/platform/SdlTextInput.h"
#include "engine/platform/SdlWindow.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/WebTextInput.h"
#endif
#include "engine/platform/WindowInput.h"

namespace island {

/// The game in a real window (portrait 540 x 960, resizable, HiDPI-aware, vsync), played in real
/// time until the window is closed or Escape is pressed. With --seconds or --frames it stops
/// after that much game time; --input and --autopilot play as they do headless. A desktop drives
/// it with engine::RunDesktopLoop, a browser from its frame callback; either way Finish ends it.
/// When another copy of the game holds the save, the window shows that instead of the game
/// (OpenElsewhereScreen) and touches nothing in the data folder.
class WindowGame final : public engine::FrameStepper {
 public:
  /// Start-up: loads the game while the window and its renderer open. Throws std::runtime_error
  /// (one line) when the window, the renderer or the session cannot start; a save held by
  /// another copy is no throw but the screen that says so (openElsewhere()).
  explicit WindowGame(const IslandOptions& options);
  ~WindowGame() override;

  /// One frame: the window's events, then (unless the window is in the background) the game's
  /// step and the drawing, shown at once. False once the window was closed or the time asked
  /// for was played (that frame is kept unshown, for the screenshot).
  bool Step(double nowSeconds) override;
  bool idle() const override { return idle_; }
  /// The rate the window draws at (half the display's on a CPU rasteriser).
  int frameRate() const { return frameRate_; }
  /// The platform says, outside any frame, that the game went to the background or came back
  /// (a browser's page hidden or shown: a hidden page gets no frames to say it in). The scene
  /// hears it at once, as from the window's own events: it saves, its sound holds.
  void SetBackground(bool background);
  /// The run report so far, as Finish writes it (with the real frame times).
  nlohmann::json Report();

  /// The run's finish (GameRun::Finish): the screenshot is the last frame drawn, or the game as
  /// it was left when the window was closed; the report has the real frame times.
  int Finish();

  /// The game's run; only when the game started (not openElsewhere()).
  GameRun& run() { return *run_; }
  /// Whether the window shows that another copy holds the save, instead of the game.
  bool openElsewhere() const { return elsewhere_ != nullptr; }

 private:
  struct Gpu;

  void ShowOpenElsewhere(const std::string& line, const std::string& holder);
  bool StepOpenElsewhere(double nowSeconds);
  int FinishOpenElsewhere(double wallSeconds);
  engine::Scene& shownScene();
  long framesStepped() const;
  void Present();
  void PageEvents();
  void Shoot(const std::string& path);

  IslandOptions options_;
  std::unique_ptr<Gpu> gpu_;
  // Text fields type through SDL's text input (the system keyboard on a phone), in a browser
  // through the page's hidden text field; it must outlive the scene.
#if defined(__EMSCRIPTEN__)
  engine::WebTextInput textInput_;
#else
  engine::SdlTextInput textInput_;
#endif
  std::unique_ptr<GameRun> run_;                    // after the drawing: the scene goes first
  std::unique_ptr<OpenElsewhereScreen> elsewhere_;  // instead of run_, when the save is taken
  std::unique_ptr<engine::WindowInput> input_;
  engine::FrameClock clock_;
  FrameTimeStats frameTimes_;
  std::vector<engine::WindowEvent> events_;
  std::chrono::steady_clock::time_point opened_;
  int frameRate_ = 0;
  bool idle_ = false;
  bool waited_ = false;     // the last frame was a wait in the background
  bool frameHeld_ = false;  // the last frame was drawn and not shown: the screenshot
};

/// Opens the game in a window and plays it on the desktop's loop until it is over, then
/// finishes it. Returns the exit code (0, kExitNotSaved, or OpenElsewhereScreen::kExitCode);
/// throws like WindowGame.
int RunWindow(const IslandOptions& options);

}  // namespace island
