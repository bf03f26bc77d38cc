// The island program: the game in a window, or headless for tests, bots and benchmarks.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "app/GameSession.h"
#include "app/IslandOptions.h"
#include "app/RunReport.h"
#include "engine/platform/InputScriptError.h"
#include "engine/scene_io/SceneError.h"

namespace {

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int RunHeadless(const island::IslandOptions& options) {
  island::GameSession session(options, true);
  const float dt = options.dt;
  long frames = 0;
  if (options.frames) {
    frames = *options.frames;
  } else {
    const double seconds = options.seconds ? *options.seconds : 10.0;
    frames = static_cast<long>(std::ceil(seconds / dt - 1e-9));
  }
  if (const auto& notice = session.storeNotice()) std::cerr << "island: " << *notice << "\n";
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames; ++i) session.Step(dt);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!options.reportFile.empty()) {
    std::ofstream out(options.reportFile);
    if (!out) throw std::runtime_error("cannot write the report to " + options.reportFile);
    out << island::BuildRunReport(session, frames, wall).dump(2) << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  island::IslandOptions options;
  try {
    options = island::IslandOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "island: " << e.what() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << island::IslandOptions::Usage();
    return 0;
  }
  bool headless = options.headless;
  if (!headless && !DisplayAvailable()) {
    std::cout << "island: no display found, running headless\n";
    headless = true;
  }
  try {
    return RunHeadless(options);
  } catch (const engine::SceneError& e) {
    std::cerr << "island: " << e.what() << "\n";
    return 2;
  } catch (const engine::InputScriptError& e) {
    std::cerr << "island: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "island: " << e.what() << "\n";
    return 2;
  }
}
