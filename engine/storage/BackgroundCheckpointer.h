#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

/// Folds a SQLite write-ahead log back into its database on a thread of its own, through a
/// second connection, so that the flush to disk this needs never lands in a frame.
class BackgroundCheckpointer {
 public:
  /// Starts the thread with its own connection to `file`; nullptr when that connection cannot
  /// be opened (the caller then checkpoints on its own thread).
  static std::unique_ptr<BackgroundCheckpointer> Start(const std::filesystem::path& file);
  ~BackgroundCheckpointer();
  BackgroundCheckpointer(const BackgroundCheckpointer&) = delete;
  BackgroundCheckpointer& operator=(const BackgroundCheckpointer&) = delete;

  /// Asks for a checkpoint soon; returns at once. Safe to call from any thread.
  void Request();
  /// Waits for a checkpoint in progress to end and keeps the thread from starting one while
  /// the returned lock is held, so the caller can checkpoint itself (SQLite refuses two at once).
  std::unique_lock<std::mutex> Hold() { return std::unique_lock(working_); }

 private:
  explicit BackgroundCheckpointer(sqlite3* db);
  void Run();

  sqlite3* db_;
  std::mutex mutex_;    // guards the flags below
  std::mutex working_;  // held while a checkpoint runs
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  bool errorReported_ = false;
  std::thread thread_;
};

}  // namespace engine
