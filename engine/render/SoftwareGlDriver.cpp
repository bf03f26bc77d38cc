/*
 * Adjusts process-wide state for Mesa's software driver: KeepLoaded tries its library directories
 * once, and LimitThreads sets an environment variable.
 */
#include "engine/render/SoftwareGlDriver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

void SoftwareGlDriver::KeepLoaded() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                          "/usr/lib64/dri", "/usr/lib/dri"}) {
    const std::string path = std::string(dir) + "/swrast_dri.so";
    // RTLD_NODELETE keeps the library mapped whatever is closed later, so the handle need not be
    // stored.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) return;
  }
}

void SoftwareGlDriver::LimitThreads(int threads) {
  // Never more than the driver would start by itself (one per core).
  const unsigned cores = std::thread::hardware_concurrency();
  // A core count of 0 means unknown, and the request then stands.
  if (cores > 0) threads = std::min(threads, static_cast<int>(cores));
  if (threads > 0) setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), /*overwrite=*/0);
}

}  // namespace engine
