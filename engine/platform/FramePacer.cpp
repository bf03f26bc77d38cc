#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

FramePacer::FramePacer(int refreshRate)
    : rate_(refreshRate > 0 ? refreshRate : kDefaultRate),
      interval_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) / rate_)) {
}

int FramePacer::RateFor(int refreshRate, bool softwareRasteriser, bool fixedStep) {
  const int rate = refreshRate > 0 ? refreshRate : kDefaultRate;
  return softwareRasteriser && !fixedStep ? std::max(rate / 2, 1) : rate;
}

FramePacer::Clock::duration FramePacer::Next(Clock::time_point now) {
  if (!started_) {
    // When the first frame began is not known: the next one starts now, the beat from there.
    started_ = true;
    due_ = now + interval_;
    return Clock::duration::zero();
  }
  // Frames are due at a steady beat; a frame that overran by a whole interval or more moves
  // the beat to now rather than trying to win the time back.
  if (now >= due_ + interval_) due_ = now;
  const Clock::duration wait = due_ > now ? due_ - now : Clock::duration::zero();
  due_ += interval_;
  return wait;
}

void FramePacer::Wait() {
  const Clock::duration wait = Next(Clock::now());
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace engine
