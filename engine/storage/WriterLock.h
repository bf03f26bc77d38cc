#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

/// Thrown when another running copy of the game holds the writer lock of a data folder. The
/// message is one line for the player: the game is open elsewhere.
class StoreInUseError : public std::runtime_error {
 public:
  explicit StoreInUseError(const std::string& message, std::string holder = {})
      : std::runtime_error(message), holder_(std::move(holder)) {}
  /// The process id of the copy that holds the folder, as it wrote it ("" when unknown).
  const std::string& holder() const { return holder_; }

 private:
  std::string holder_;
};

/// One writer per store. Two copies of the game on one data folder each keep their own
/// unfinished spots and paid amounts in memory while they read the gold from the shared store,
/// so both would pay for the same spots and one copy's purchases overwrite the other's. The
/// copy that holds the folder's writer lock is the only one that writes there; the lock goes
/// with its holder, however that copy ends (a crash or a kill included), so the next start
/// gets it.
class WriterLock {
 public:
  /// Name of the lock file in the data folder (desktop).
  static constexpr const char* kFileName = "progress.lock";

  virtual ~WriterLock() = default;

  /// Takes the lock of `dataDir` for this copy of the game. Throws StoreInUseError when another
  /// copy holds it, std::runtime_error (one line) when the lock cannot be taken at all (a
  /// folder the game may not write). On the desktop this is an advisory lock (flock) on
  /// `dataDir/progress.lock`, which the kernel drops when the process ends; in the browser it
  /// is the page's Web Lock.
  static std::unique_ptr<WriterLock> Acquire(const std::filesystem::path& dataDir);

  /// The sentence for the player when another copy holds `dataDir`.
  static std::string OpenElsewhere(const std::filesystem::path& dataDir,
                                   const std::string& holder = {});

 protected:
  WriterLock() = default;
};

}  // namespace engine
