#include "engine/storage/BackgroundCheckpointer.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<BackgroundCheckpointer> BackgroundCheckpointer::Start(
    const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  // The checkpointing connection's own setting decides how it flushes: NORMAL flushes the log
  // before copying it and the database after, which is what makes the copy safe.
  if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 1000);
  return std::unique_ptr<BackgroundCheckpointer>(new BackgroundCheckpointer(db));
}

BackgroundCheckpointer::BackgroundCheckpointer(sqlite3* db) : db_(db) {
  thread_ = std::thread([this] { Run(); });
}

BackgroundCheckpointer::~BackgroundCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close(db_);
}

void BackgroundCheckpointer::Request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void BackgroundCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    lock.unlock();
    // PASSIVE never waits for the game's connection: writes go on appending to the log while
    // the frames already there are copied, and the next write starts the log over.
    std::unique_lock working(working_);
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && !errorReported_) {
      errorReported_ = true;
      LogWarning(std::string("preference store: background checkpoint failed: ") +
                 sqlite3_errmsg(db_));
    }
    working.unlock();
    lock.lock();
  }
}

}  // namespace engine
