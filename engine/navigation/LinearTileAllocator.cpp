/*
 * Hands out a tile's memory by advancing an offset through one block, turns to the heap when the
 * block is full, and takes everything back in reset().
 */
#include "engine/navigation/LinearTileAllocator.h"

#include <cstdlib>

namespace engine {
namespace {
constexpr size_t kAlign = 16;
// Rounds up to a multiple of 16: 1 gives 16, 16 stays, 17 gives 32.
size_t Aligned(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

LinearTileAllocator::LinearTileAllocator(size_t capacity) : block_(Aligned(capacity)) {}

LinearTileAllocator::~LinearTileAllocator() { reset(); }

void LinearTileAllocator::reset() {
  for (void* p : overflow_) std::free(p);
  const bool outgrown = !overflow_.empty();
  overflow_.clear();
  // Growing inside alloc() would move memory already handed out. A need of 1600 bytes gives a
  // block of 2400.
  if (outgrown && needed_ > block_.size()) block_.assign(Aligned(needed_ + needed_ / 2), 0);
  top_ = 0;
  needed_ = 0;
}

void* LinearTileAllocator::alloc(size_t size) {
  const size_t n = Aligned(size);
  needed_ += n;
  if (top_ + n <= block_.size()) {
    void* p = block_.data() + top_;
    top_ += n;
    return p;
  }
  void* p = std::malloc(n);
  if (p) overflow_.push_back(p);
  return p;
}

void LinearTileAllocator::free(void*) {
  // Everything goes at the next reset.
}

}  // namespace engine
