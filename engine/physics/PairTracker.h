#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// The colliders that touch or overlap, kept from one fixed step to the next so that only
/// the changes become events. Colliders are known by a serial number that stays the same
/// for as long as they are registered, and by their slot in the physics world.
class PairTracker {
 public:
  struct Pair {
    uint64_t key = 0;      ///< Lower serial in the high half, higher serial in the low half.
    int32_t slotA = -1;    ///< Slot of the collider with the lower serial.
    int32_t slotB = -1;    ///< Slot of the collider with the higher serial.
    bool trigger = false;  ///< An overlap with a trigger (else a contact between solids).
  };
  struct Change {
    Pair pair;
    bool began = false;  ///< True: the pair is new this step; false: it ended.
  };

  /// Starts collecting the pairs found in this step.
  void BeginStep() { next_.clear(); }
  /// Records a pair found in this step (either order; duplicates are merged).
  void Add(uint32_t serialA, int32_t slotA, uint32_t serialB, int32_t slotB, bool trigger);
  /// Ends the step: appends the pairs that began and those that ended since the last step.
  void EndStep(std::vector<Change>& changes);
  /// Forgets every pair involving `serial` at once, appending an ended change for each.
  void Remove(uint32_t serial, std::vector<Change>& changes);
  /// The pairs of the last finished step, sorted by key.
  const std::vector<Pair>& pairs() const { return current_; }
  /// Forgets everything without reporting.
  void Clear();

 private:
  std::vector<Pair> current_;
  std::vector<Pair> next_;
};

}  // namespace engine
