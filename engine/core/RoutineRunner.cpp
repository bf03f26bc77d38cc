/*
 * Drives coroutine routines from a list of entries until each finishes, is stopped or loses its
 * host. Start and both resume passes go through Step, which copies the routine's new wait from its
 * promise into its entry, where IsDue reads it on later passes. A stopped entry stays in the list,
 * flagged, until Compact erases it after a pass, so indexes hold while routines run.
 */
#include "engine/core/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;  // see the scheduler: float frame times summed
}

RoutineRunner::~RoutineRunner() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineId RoutineRunner::Start(Routine routine, Behaviour& host, const Time& time) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  const RoutineId id = nextId_++;
  // The entry goes in before the first step so the routine can already be stopped by id while that
  // step runs. The id is returned even if the routine finishes at once.
  entries_.push_back(
      {h, Ref<Behaviour>(&host), id, RoutineWait::NextFrame, 0, time.frameCount, false});
  Step(entries_.size() - 1, time);
  return id;
}

void RoutineRunner::Step(size_t index, const Time& time) {
  const RoutineId previous = running_;
  running_ = entries_[index].id;
  Routine::Handle h = entries_[index].handle;
  h.resume();  // may start, stop or destroy other routines; entries_ may grow
  running_ = previous;

  // Looked up again by index because the resume may have reallocated entries_, leaving older
  // references dangling.
  Entry& e = entries_[index];
  const bool done = h.done();
  // Copied out before destroy(), since the promise lives inside the coroutine frame.
  std::exception_ptr error = h.promise().error;
  if (done || e.stopped) {
    h.destroy();
    e.handle = {};
    e.stopped = true;
    if (error) std::rethrow_exception(error);
    return;
  }
  e.wait = h.promise().wait;
  e.startedFrame = time.frameCount;
  e.resumeAt = time.time + h.promise().seconds;
}

void RoutineRunner::Stop(RoutineId id) {
  for (Entry& e : entries_) {
    if (e.id != id || e.stopped) continue;
    e.stopped = true;
    if (running_ != id && e.handle) {  // a running routine is ended once it suspends
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void RoutineRunner::StopAll(const Behaviour& host) {
  for (Entry& e : entries_) {
    if (e.stopped || e.host.get() != &host) continue;
    e.stopped = true;
    if (running_ != e.id && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void RoutineRunner::ResumeDue(const Time& time) { ResumePass(time, false); }

void RoutineRunner::ResumeEndOfFrame(const Time& time) { ResumePass(time, true); }

bool RoutineRunner::IsDue(const Entry& e, const Time& time, bool endOfFrame) {
  if (endOfFrame) return e.wait == RoutineWait::EndOfFrame;
  // A wait begun in frame 10 is first due here in frame 11, even with zero seconds.
  if (e.wait == RoutineWait::EndOfFrame || e.startedFrame >= time.frameCount) return false;
  // With resumeAt 0.5, a summed time of 0.4999995 counts as reached, since adding kEpsilon gives
  // 0.5000005.
  return e.wait != RoutineWait::Seconds || !(time.time + kEpsilon < e.resumeAt);
}

void RoutineRunner::ResumePass(const Time& time, bool endOfFrame) {
  const size_t count = entries_.size();  // routines started during the pass wait for the next
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.stopped || !IsDue(e, time, endOfFrame)) continue;
    Behaviour* host = e.host.get();
    if (!host || host->gameObject().isDestroyed() || !host->gameObject().activeInHierarchy()) {
      Stop(e.id);
      continue;
    }
    Step(i, time);
  }
  Compact();
}

void RoutineRunner::Compact() {
  // Erasing shifts indexes, and an outer Step still needs its own after resuming.
  if (running_) return;
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
      entries_.end());
}

size_t RoutineRunner::size() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

}  // namespace engine
