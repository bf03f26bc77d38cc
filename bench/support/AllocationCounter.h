#pragma once

#include <cstdint>

// Benchmarks link this to count every heap allocation of the program (operator new is
// replaced), so a frame that allocates shows it in the figures.
namespace island::bench {

/// Heap allocations made so far.
int64_t AllocationCount();
/// Counts one allocation made outside operator new (an allocator hook of a library).
void CountAllocation();

}  // namespace island::bench
