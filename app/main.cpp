// The island program: the game in a window, or headless for tests, bots and benchmarks.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "app/HeadlessRun.h"
#include "app/IslandOptions.h"
#include "app/WindowRun.h"
#if defined(__EMSCRIPTEN__)
#include "app/WebRun.h"
#include "engine/platform/WebPage.h"
#endif
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptError.h"
#include "engine/platform/SessionBus.h"
#include "engine/platform/StartupTimeline.h"
#include "engine/scene_io/SceneError.h"

namespace {

// An error names what was wrong, which can hold anything the user typed or a file held: shown
// on one line, control characters as '?'.
int Refuse(const std::exception& e) {
  std::string text = e.what();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  std::cerr << "island: " << text << "\n";
  return 2;
}

bool DisplayAvailable() {
#if defined(__EMSCRIPTEN__)
  // In a browser the page's canvas is the display; under node there is none.
  if (engine::WebPage::InBrowser()) return true;
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  engine::StartupTimeline::Mark("main");
  // Before any thread: it may change the environment.
  engine::MarkMissingSessionBus();
  island::IslandOptions options;
  try {
    options = island::IslandOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    return Refuse(e);
  }
  if (options.help) {
    std::cout << island::IslandOptions::Usage();
    return 0;
  }
  try {
    // A recorded script carries the seed, step and screen of its run.
    if (!options.inputFile.empty())
      options.AdoptScriptHeader(engine::InputScript::Load(options.inputFile).header());
  } catch (const engine::InputScriptError& e) {
    return Refuse(e);
  } catch (const std::invalid_argument& e) {
    return Refuse(e);
  }
  bool headless = options.headless;
  if (!headless && !DisplayAvailable()) {
    std::cout << "island: no display found, running headless\n";
    headless = true;
  }
  if (!headless && !options.seedGiven) {
    // Every game a player starts draws its own names and crowd; a headless run keeps seed 1
    // so that two runs compare, and --seed replays any game.
    options.seed = static_cast<unsigned long long>(
        std::chrono::system_clock::now().time_since_epoch().count());
  }
  try {
#if defined(__EMSCRIPTEN__)
    if (!headless && engine::WebPage::InBrowser()) return island::RunWeb(options);
#endif
    if (!headless) return island::RunWindow(options);
    return island::RunHeadless(
        headless && !options.headless ? island::WithoutDisplayDefaults(options) : options);
  } catch (const std::exception& e) {
    return Refuse(e);
  }
}
