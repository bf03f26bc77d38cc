#include "app/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "app/GameSession.h"
#include "app/RunReport.h"

namespace island {

int RunHeadless(const IslandOptions& options) {
  GameSession session(options, true);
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
    out << BuildRunReport(session, frames, wall).dump(2) << "\n";
  }
  return 0;
}

}  // namespace island
