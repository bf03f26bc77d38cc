#pragma once

namespace engine {

/// The browser's copy of the data folder (IndexedDB, mounted at /data before the program
/// starts). The desktop writes straight to disk and has no such copy.
class WebStorage {
 public:
  /// Starts pushing every change of the data folder to IndexedDB and returns at once; the
  /// push finishes a few milliseconds later. Calls while one runs are served by one more push.
  static void Sync();
};

}  // namespace engine
