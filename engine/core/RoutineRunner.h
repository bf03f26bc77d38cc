#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
struct Time;

/// Runs the routines hosted on behaviours.
///
/// Starting runs the first step inside the call. A frame wait resumes in the next frame's
/// routine pass; a wait in seconds once the game time has reached its end, never in the
/// frame it began; an end-of-frame wait at the end of the frame. A routine whose host object
/// is destroyed or inactive is dropped before it would resume, silently. An exception thrown
/// inside a routine is passed on to whoever resumed it.
class RoutineRunner {
 public:
  ~RoutineRunner();

  RoutineId Start(Routine routine, Behaviour& host, const Time& time);
  void Stop(RoutineId id);
  void StopAll(const Behaviour& host);
  /// Routine pass of step 6: resumes frame and seconds waits that are over.
  void ResumeDue(const Time& time);
  /// Step 11: resumes end-of-frame waits.
  void ResumeEndOfFrame(const Time& time);
  /// Routines still running (for soak checks).
  size_t size() const;
  /// Whether the routine with this id is still running.
  bool IsRunning(RoutineId id) const;

 private:
  struct Entry {
    Routine::Handle handle;
    Ref<Behaviour> host;
    RoutineId id;
    RoutineWait wait;
    double resumeAt;
    uint64_t startedFrame;  // frame of the last suspension
    bool stopped;
  };

  /// Whether `e` waits for this pass (end of frame, or the routine pass) and the wait is over.
  static bool IsDue(const Entry& e, const Time& time, bool endOfFrame);
  /// Resumes the routines due in this pass; one whose host has gone or is inactive is dropped.
  void ResumePass(const Time& time, bool endOfFrame);
  void Step(size_t index, const Time& time);
  void Compact();

  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  RoutineId running_ = 0;  // the routine being resumed, if any
};

}  // namespace engine
