#pragma once

namespace engine {

/// Mesa's software GL driver (llvmpipe), as used for offscreen windows on machines without a GPU.
class SoftwareGlDriver {
 public:
  /// Keeps the driver loaded until the process ends, even after its window closes. Mesa
  /// unloads it with the last context, and LeakSanitizer then reports the driver's own
  /// bookkeeping as leaks of the program. Call before the first window opens; harmless (and
  /// does nothing) where the driver is not installed.
  static void KeepLoaded();
  /// Caps the threads the driver draws with at `threads` (its LP_NUM_THREADS setting), unless
  /// whoever started the program chose a number. Mesa starts one per core: for one window of
  /// a phone's size, waking and joining a dozen of them every frame costs more CPU than they
  /// save. Call before the first window opens; GPU drivers ignore it.
  static void LimitThreads(int threads);
};

}  // namespace engine
