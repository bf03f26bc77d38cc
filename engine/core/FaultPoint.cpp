/*
 * Counts reached points in process-wide atomics and raises SIGKILL when the count equals the armed
 * number, where 0 means unarmed.
 */
#include "engine/core/FaultPoint.h"

#include <signal.h>

#include <atomic>

namespace engine {
namespace {
std::atomic<long> g_armedAt{0};
std::atomic<long> g_reached{0};
std::atomic<const char*> g_lastName{""};
}  // namespace

void FaultPoint::Reached(const char* name) {
  // fetch_add returns the old value, so adding 1 numbers the first point 1: after ArmKill(3), the
  // third point kills.
  const long count = g_reached.fetch_add(1, std::memory_order_relaxed) + 1;
  g_lastName.store(name, std::memory_order_relaxed);
  const long armed = g_armedAt.load(std::memory_order_relaxed);
  if (armed != 0 && count == armed) raise(SIGKILL);
}

void FaultPoint::ArmKill(long nth) {
  g_reached.store(0, std::memory_order_relaxed);
  g_armedAt.store(nth, std::memory_order_relaxed);
}

long FaultPoint::reached() { return g_reached.load(std::memory_order_relaxed); }
const char* FaultPoint::lastName() { return g_lastName.load(std::memory_order_relaxed); }

}  // namespace engine
