#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/InvokeTable.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;

/// Delayed calls of behaviours' own operations by name, on game time.
///
/// A call that comes due runs in the frame's delayed-call pass (after the per-frame updates),
/// in order of due time, then of scheduling. A repeating call keeps its cadence from its due
/// times (no drift); if a frame spans several periods it catches up within that pass. Calls
/// on an object that is inactive in the hierarchy are skipped (a repeating one keeps its
/// cadence); calls on a destroyed behaviour are dropped.
class Scheduler {
 public:
  void Schedule(Behaviour& owner, const InvokeTable::Entry& op, double due, double period);
  void Cancel(const Behaviour& owner, std::string_view name);
  void CancelAll(const Behaviour& owner);
  bool IsPending(const Behaviour& owner, std::string_view name) const;
  /// Runs every call due at or before `now`.
  void RunDue(double now);
  /// Number of pending calls (for soak checks).
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<Behaviour> owner;
    const InvokeTable::Entry* op;
    double due;
    double period;  // <= 0: once
    uint64_t seq;
    bool cancelled;
  };
  std::vector<Entry> entries_;
  std::vector<size_t> due_;  // reused every frame
  uint64_t nextSeq_ = 1;
  bool running_ = false;
};

}  // namespace engine
