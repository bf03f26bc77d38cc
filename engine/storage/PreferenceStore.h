#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class BackgroundCheckpointer;

/// The player's persistent key-value store: int and string values under string keys, kept in
/// one SQLite file. Every change is committed before the call returns (or, inside a
/// Transaction, together with the others when the scope ends), so a crashed or killed game
/// loses nothing that was set. A key holds either an int or a string, never both: reading it
/// as the other type gives the caller's default. Use from one thread.
///
/// A write the disk refuses (full, locked by another program, failing) is not lost: the
/// value stays in memory, every read sees it, and the store tries again now and then, writing
/// only the latest value of each key, in one commit. `saveProblem()` says so meanwhile.
class PreferenceStore {
 public:
  /// File name of the store inside the data directory.
  static constexpr std::string_view kFileName = "progress.db";

  /// What a key holds in the file, as far as the game's int and string reads are concerned.
  enum class ValueType {
    kMissing,  ///< no such key
    kInt,      ///< an integer that fits an int
    kWideInt,  ///< an integer wider than 32 bits (never written by this store)
    kReal,     ///< a floating-point number (never written by this store)
    kText,     ///< a string
    kBlob,     ///< bytes (never written by this store)
  };

  /// Groups writes into one commit: what is written while a scope lives (scopes nest) is
  /// committed together when the outermost one ends, so a kill in between keeps all of it or
  /// none. It is not a rollback: everything written inside is committed.
  class Transaction {
   public:
    explicit Transaction(PreferenceStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    PreferenceStore& store_;
  };

  /// How commits reach the file.
  enum class Journal {
    /// A write-ahead log beside the file, folded into it by a thread of our own: a commit
    /// appends to the log only. Needs shared memory for the log's index.
    kWriteAheadLog,
    /// SQLite's rollback journal: the file itself holds every commit when the call returns;
    /// the journal beside it is void between commits. The file stays locked by this store
    /// while it is open (no second program can write it). For a file system without shared
    /// memory that is copied whole between commits (the browser's IndexedDB).
    kRollback,
  };
#ifdef __EMSCRIPTEN__
  static constexpr Journal kPlatformJournal = Journal::kRollback;
#else
  static constexpr Journal kPlatformJournal = Journal::kWriteAheadLog;
#endif

  /// Opens (or creates) the store at `file`. A store that opens but fails its checks (not a
  /// database, damaged pages, another program's database, another layout) is moved aside
  /// next to it, one line in the log says where, `recoveryNotice()` says the same to the game,
  /// and a fresh store is started. Throws std::runtime_error (one line, the store left where it
  /// is) for everything that says nothing about the file itself: a disk error or a full disk,
  /// a lock held by another program, a file or folder the game may not write.
  explicit PreferenceStore(const std::filesystem::path& file, Journal journal = kPlatformJournal);
  /// Tries once more to write what is still unsaved; logs what is lost when it cannot.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The player's data directory of `application`, created if missing (owner-only when created
  /// here): `overrideDir` when not empty (a `--data-dir` flag), else
  /// `$XDG_DATA_HOME/<application>/` when that is an absolute path, else
  /// `~/.local/share/<application>/`. Throws std::runtime_error when it cannot be found or
  /// created.
  static std::filesystem::path DataDirectory(std::string_view application,
                                             const std::filesystem::path& overrideDir = {});

  /// Whether `key` holds a value of any type.
  bool HasKey(std::string_view key);
  /// Every key that holds a value, in byte order (what waits unsaved included).
  std::vector<std::string> Keys();
  /// What `key` holds.
  ValueType TypeOf(std::string_view key);
  /// The int under `key`; `defaultValue` when the key is missing or holds anything else.
  int GetInt(std::string_view key, int defaultValue = 0);
  /// The integer under `key`, also one wider than an int; nullopt for anything else.
  std::optional<int64_t> GetWideInt(std::string_view key);
  /// The string under `key`; `defaultValue` when the key is missing or holds anything else.
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  /// Stores an int under `key` (replacing what was there). False when it could not be written
  /// yet (kept in memory and retried).
  bool SetInt(std::string_view key, int value);
  /// Stores a string under `key` (replacing what was there). False as SetInt.
  bool SetString(std::string_view key, std::string_view value);
  /// Stores a copy of whatever `from` holds, of whatever type, under `to` (for keeping a value
  /// the game cannot read before it is replaced). False when `from` is missing or as SetInt.
  bool CopyValue(std::string_view from, std::string_view to);
  /// Removes `key` if present. False as SetInt.
  bool DeleteKey(std::string_view key);
  /// Removes every key. False as SetInt.
  bool DeleteAll();
  /// Writes what is still unsaved now, if anything. False when it still cannot.
  bool Flush();
  /// Forces everything committed so far into the main file and onto the disk now, so that it
  /// survives a power loss too. False on an error (or when changes are still unsaved).
  bool Save();

  /// Whether changes are waiting in memory because the disk refused them.
  bool HasUnsavedChanges() const { return !unsaved_.empty() || clearAll_; }
  /// Set while changes cannot be written: a sentence for the player.
  const std::optional<std::string>& saveProblem() const { return saveProblem_; }
  /// Set when a damaged store was moved aside, by this start or by an earlier one that could
  /// not go on afterwards: a sentence for the player that says what was wrong and where the
  /// old file was kept.
  const std::optional<std::string>& recoveryNotice() const { return recoveryNotice_; }
  /// The store's file.
  const std::filesystem::path& path() const { return path_; }
  /// Called after every commit that reached the file (a browser copies the file to its own
  /// storage then); an empty function removes it.
  void SetCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }
  /// How many times a refused write made the store cut its log back before trying again.
  int logsShrunk() const { return logsShrunk_; }

 private:
  // One value as SQLite holds it.
  struct Value {
    ValueType type = ValueType::kMissing;  // kMissing: the key is to be deleted
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
  };
  enum class OpenResult { kOpen, kDamaged, kFailed };
  struct Problem {
    OpenResult result = OpenResult::kOpen;
    std::string text;
  };

  // The stages of opening, in order; each leaves `problem` set when it fails.
  Problem Open();
  Problem CheckHeader() const;
  Problem Connect();
  Problem CheckContents(bool& fresh);
  Problem UseJournal();
  Problem CreateLayoutIfFresh(bool fresh);
  Problem PrepareStatements();
  void StartCheckpointer();
  void MoveDamagedAside(const std::string& problem);
  void CreatePrivateFileIfMissing();
  void RemoveNewStore(const std::vector<std::filesystem::path>& companions);
  void TakeEarlierRecoveryNotice();
  void MakePrivate() const;
  void Close();

  Problem Judge(int rc, std::string text) const;
  Problem SqliteProblem(int rc) const;
  bool Put(std::string_view key, Value value);
  int StepOne(std::string_view key, const Value& value);
  bool FlushNow();
  int CommitUnsaved(std::string& failedKey);
  bool ShrinkLogAfter(int rc);
  void RetryIfDue();
  void NoteWriteFailure(std::string_view key, const std::string& reason);
  const Value* Unsaved(std::string_view key, bool& deleted) const;
  Value Read(std::string_view key);
  void ReportReadError(std::string_view key);
  static int OnCommit(void* self, sqlite3* db, const char* name, int frames);

  std::filesystem::path path_;
  Journal journal_ = kPlatformJournal;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::unique_ptr<BackgroundCheckpointer> checkpointer_;
  std::optional<std::string> recoveryNotice_;
  std::optional<std::string> saveProblem_;
  bool existed_ = false;
  bool createdHere_ = false;  // the main file did not exist and this start made it (empty)
  bool readErrorReported_ = false;
  // Changes not yet committed: those of an open Transaction, and those the disk refused.
  std::map<std::string, Value, std::less<>> unsaved_;
  bool clearAll_ = false;  // DeleteAll is waiting to be committed
  int transactionDepth_ = 0;
  std::chrono::steady_clock::time_point nextRetry_{};
  std::function<void()> commitListener_;
  std::string lastError_;      // why the last commit of unsaved changes failed
  int checkpointFrames_ = 16;  // log frames at which a checkpoint is asked for
  int mostFrames_ = 256;       // log frames at which the writing thread checkpoints itself
  int logsShrunk_ = 0;
};

}  // namespace engine
