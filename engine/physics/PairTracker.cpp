/*
 * Turns the pairs added during a step into changes against the previous step. Add collects pairs
 * in any order, EndStep sorts and merges them with the current list and then replaces it, and
 * Remove ends one serial's current pairs at once.
 */
#include "engine/physics/PairTracker.h"

#include <algorithm>

namespace engine {

void PairTracker::Add(uint32_t serialA, int32_t slotA, uint32_t serialB, int32_t slotB,
                      bool trigger) {
  // Ordering by serial gives (7, 3) and (3, 7) the same key; the slots swap along to stay matched.
  if (serialA > serialB) {
    std::swap(serialA, serialB);
    std::swap(slotA, slotB);
  }
  next_.push_back({(static_cast<uint64_t>(serialA) << 32) | serialB, slotA, slotB, trigger});
}

void PairTracker::EndStep(std::vector<Change>& changes) {
  auto byKey = [](const Pair& a, const Pair& b) { return a.key < b.key; };
  std::sort(next_.begin(), next_.end(), byKey);
  next_.erase(std::unique(next_.begin(), next_.end(),
                          [](const Pair& a, const Pair& b) { return a.key == b.key; }),
              next_.end());
  // Both lists are sorted: one merge pass finds what is new and what is gone.
  size_t i = 0, j = 0;
  // With current keys 1, 2 and next keys 2, 3, key 1 is reported gone, 2 passes silently and 3 is
  // new.
  while (i < current_.size() || j < next_.size()) {
    if (j == next_.size() || (i < current_.size() && current_[i].key < next_[j].key)) {
      changes.push_back({current_[i++], false});
    } else if (i == current_.size() || next_[j].key < current_[i].key) {
      changes.push_back({next_[j++], true});
    } else {
      ++i;
      ++j;
    }
  }
  current_.swap(next_);
  next_.clear();
}

void PairTracker::Remove(uint32_t serial, std::vector<Change>& changes) {
  auto involves = [serial](const Pair& p) {
    return static_cast<uint32_t>(p.key >> 32) == serial || static_cast<uint32_t>(p.key) == serial;
  };
  for (const Pair& p : current_)
    if (involves(p)) changes.push_back({p, false});
  // Keeps the remaining pairs in key order, which the next merge relies on.
  current_.erase(std::remove_if(current_.begin(), current_.end(), involves), current_.end());
}

void PairTracker::Clear() {
  current_.clear();
  next_.clear();
}

}  // namespace engine
