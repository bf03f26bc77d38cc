#include "engine/platform/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/FramePacer.h"

namespace engine {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RunDesktopLoop(FrameStepper& stepper, FramePacer* pacer) {
  while (stepper.Step(SteadySeconds())) {
    if (stepper.idle()) {
      // In the background: nothing is drawn, so there is no frame to pace; look again soon.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (pacer) pacer->Reset();
      continue;
    }
    // Vsync is a request that software drivers and some compositors ignore; the pacer makes
    // sure the game never draws frames the display cannot show.
    if (pacer) pacer->Wait();
  }
}

float FrameClock::GameStep(double realSeconds) {
  if (!(realSeconds > 0.0)) return 0.0f;  // also NaN: a clock that went backwards
  return static_cast<float>(std::min(realSeconds, static_cast<double>(kMaxFrameTime)));
}

double FrameClock::Tick(double nowSeconds) {
  const double real = started_ ? nowSeconds - last_ : 0.0;
  started_ = true;
  last_ = nowSeconds;
  return real;
}

}  // namespace engine
