#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Game time is summed from float frame times; a due time that the sum misses by rounding
// alone must not slip a whole frame.
constexpr double kEpsilon = 1e-6;
// After a long stall a fast repetition catches up at most this many times in one pass.
constexpr int kMaxCatchUp = 64;
}  // namespace

void Scheduler::Schedule(Behaviour& owner, const InvokeTable::Entry& op, double due,
                         double period) {
  entries_.push_back({Ref<Behaviour>(&owner), &op, due, period, nextSeq_++, false});
}

void Scheduler::Cancel(const Behaviour& owner, std::string_view name) {
  for (Entry& e : entries_)
    if (!e.cancelled && e.owner.get() == &owner && e.op->name == name) e.cancelled = true;
}

void Scheduler::CancelAll(const Behaviour& owner) {
  for (Entry& e : entries_)
    if (e.owner.get() == &owner) e.cancelled = true;
}

bool Scheduler::IsPending(const Behaviour& owner, std::string_view name) const {
  for (const Entry& e : entries_)
    if (!e.cancelled && e.owner.get() == &owner && e.op->name == name) return true;
  return false;
}

void Scheduler::RunDue(double now) {
  if (running_) return;
  running_ = true;
  // Only calls scheduled before this pass take part in it; new ones wait for the next pass.
  const size_t count = entries_.size();
  due_.clear();
  for (size_t i = 0; i < count; ++i)
    if (!entries_[i].cancelled && entries_[i].due <= now + kEpsilon) due_.push_back(i);
  std::sort(due_.begin(), due_.end(), [&](size_t a, size_t b) {
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    return x.due != y.due ? x.due < y.due : x.seq < y.seq;
  });

  for (size_t index : due_) {
    int runs = 0;
    while (true) {
      Entry& e = entries_[index];
      if (e.cancelled) break;
      Behaviour* owner = e.owner.get();
      if (!owner || owner->gameObject().isDestroyed()) {
        e.cancelled = true;
        break;
      }
      const bool repeating = e.period > 0;
      if (!repeating) e.cancelled = true;  // a one-shot is used up before it runs
      if (repeating) e.due += e.period;
      const InvokeTable::Entry* op = e.op;
      if (owner->gameObject().activeInHierarchy()) op->call(*owner);  // may grow entries_
      if (!repeating) break;
      Entry& again = entries_[index];
      if (again.cancelled || again.due > now + kEpsilon) break;
      if (++runs >= kMaxCatchUp) {
        again.due = now + again.period;
        break;
      }
    }
  }

  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
      entries_.end());
  running_ = false;
}

}  // namespace engine
