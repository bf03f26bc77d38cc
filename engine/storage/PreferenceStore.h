#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class BackgroundCheckpointer;

/// The player's persistent key-value store: int and string values under string keys, kept in
/// one SQLite file. Every change is committed before the call returns, so a crashed or killed
/// game loses nothing that was set. A key holds either an int or a string, never both: reading
/// it as the other type gives the caller's default. Use from one thread.
class PreferenceStore {
 public:
  /// File name of the store inside the data directory.
  static constexpr std::string_view kFileName = "progress.db";

  /// Opens (or creates) the store at `file`. A file that is not a usable store (not a database,
  /// damaged, unreadable, a different layout) is moved aside next to it, one line on stderr says
  /// where, `recoveryNotice()` says the same to the game, and a fresh store is started.
  /// Throws std::runtime_error when no store can be opened at all (e.g. the file is locked by
  /// another program, the disk is full, the folder is not writable).
  explicit PreferenceStore(const std::filesystem::path& file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The player's data directory of `application`, created if missing: `overrideDir` when not
  /// empty (a `--data-dir` flag), else `$XDG_DATA_HOME/<application>/` when that is an absolute
  /// path, else `~/.local/share/<application>/`. Throws std::runtime_error when it cannot be
  /// found or created.
  static std::filesystem::path DataDirectory(std::string_view application,
                                             const std::filesystem::path& overrideDir = {});

  /// Whether `key` holds a value of either type.
  bool HasKey(std::string_view key);
  /// The int under `key`; `defaultValue` when the key is missing or holds a string.
  int GetInt(std::string_view key, int defaultValue = 0);
  /// The string under `key`; `defaultValue` when the key is missing or holds an int.
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  /// Stores an int under `key` (replacing a string there) and commits. False on a write error.
  bool SetInt(std::string_view key, int value);
  /// Stores a string under `key` (replacing an int there) and commits. False on a write error.
  bool SetString(std::string_view key, std::string_view value);
  /// Removes `key` if present and commits. False on a write error.
  bool DeleteKey(std::string_view key);
  /// Removes every key and commits. False on a write error.
  bool DeleteAll();
  /// Forces everything committed so far into the main file and onto the disk now, so that it
  /// survives a power loss too. False on an error.
  bool Save();

  /// Set when opening had to move a damaged store aside: a sentence for the player that says
  /// what was wrong and where the old file was kept.
  const std::optional<std::string>& recoveryNotice() const { return recoveryNotice_; }
  /// The store's file.
  const std::filesystem::path& path() const { return path_; }

 private:
  enum class OpenResult { kOpen, kDamaged, kFailed };
  OpenResult TryOpen(std::string& problem);
  void Close();
  bool Write(sqlite3_stmt* statement, std::string_view key);
  void ReportReadError(std::string_view key);
  static int OnCommit(void* self, sqlite3* db, const char* name, int frames);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::unique_ptr<BackgroundCheckpointer> checkpointer_;
  std::optional<std::string> recoveryNotice_;
  bool readErrorReported_ = false;
};

}  // namespace engine
