#include "engine/storage/PreferenceStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/storage/BackgroundCheckpointer.h"
#include "engine/storage/FileQuarantine.h"

namespace engine {
namespace {

// Marks a file as one of our stores ("ISLP"), so a database of some other program that happens
// to sit at the path is recognised as not ours instead of being written into.
constexpr int kApplicationId = 0x49534c50;
// Layout version of the file; a store with another one is not read.
constexpr int kLayoutVersion = 1;

// A column without a type keeps what it is given: an int stays an integer, a string stays
// text, so the type a key holds can be told on reading. The key is the primary key of a
// WITHOUT ROWID table, so a lookup is one b-tree search.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA application_id = 1230195792;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1230195792);

// Log length (in pages) at which the background checkpoint is asked for; about 1 MB of log.
constexpr int kCheckpointFrames = 256;

constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Text from SQLite or a caller can hold line breaks; every message here is one line.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return out;
}

// Errors that say nothing about the file itself: the store must not be moved aside for them,
// or a second running copy of the game or a full disk would cost the player the progress.
bool IsTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

const char* Text(std::string_view s) { return s.data() != nullptr ? s.data() : ""; }

// Runs a statement that returns one value in its first column; false when it does not.
bool QueryOne(sqlite3* db, const char* sql, std::string& text, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_ROW;
  if (ok) {
    const unsigned char* value = sqlite3_column_text(statement, 0);
    text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return ok;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : path_(file) {
  // Reading a store in WAL mode creates its log and index files; those made by our own look
  // at a damaged store hold nothing of the player's and are not kept with it.
  std::vector<std::filesystem::path> madeByUs;
  for (std::string_view suffix : kCompanions) {
    std::filesystem::path companion = path_.string() + std::string(suffix);
    std::error_code ec;
    if (!std::filesystem::exists(companion, ec)) madeByUs.push_back(std::move(companion));
  }

  std::string problem;
  const OpenResult first = TryOpen(problem);
  if (first == OpenResult::kOpen) return;
  Close();
  // A store that failed for a passing reason (another copy of the game has it) is left alone,
  // companions and all: they may be that copy's live log.
  if (first == OpenResult::kFailed) {
    throw std::runtime_error("cannot open the preference store " + path_.string() + ": " + problem);
  }
  for (const std::filesystem::path& companion : madeByUs) {
    std::error_code ec;
    std::filesystem::remove(companion, ec);
  }

  std::filesystem::path kept;
  try {
    kept = FileQuarantine::MoveAside(path_, kCompanions);
  } catch (const std::system_error& e) {
    throw std::runtime_error("the preference store " + path_.string() + " is damaged (" + problem +
                             ") and cannot be moved aside: " + e.what());
  }
  std::fprintf(stderr,
               "preference store %s is damaged (%s); moved it to %s and started a new one\n",
               path_.c_str(), problem.c_str(), kept.c_str());
  recoveryNotice_ = "The saved progress could not be read (" + problem +
                    "). The old file was kept as " + kept.string() + " and a new one was started.";

  std::string again;
  if (TryOpen(again) != OpenResult::kOpen) {
    Close();
    throw std::runtime_error("cannot start a new preference store " + path_.string() + ": " +
                             again);
  }
}

PreferenceStore::~PreferenceStore() { Close(); }

PreferenceStore::OpenResult PreferenceStore::TryOpen(std::string& problem) {
  std::error_code ec;
  const bool existed =
      std::filesystem::symlink_status(path_, ec).type() != std::filesystem::file_type::not_found;
  // Nothing can be moved aside when nothing was there, so every error is then a plain failure.
  auto fail = [&](int rc, std::string what) {
    problem = OneLine(what);
    return existed && !IsTransient(rc) ? OpenResult::kDamaged : OpenResult::kFailed;
  };
  auto sqliteFail = [&](int rc) {
    return fail(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  };

  // A file that does not even start like a database is judged before SQLite sees it: opening
  // it would already rewrite the index file of a log lying beside it.
  if (existed && std::filesystem::is_regular_file(path_, ec)) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
    char start[sizeof kHeader] = {};
    std::FILE* in = std::fopen(path_.c_str(), "rb");
    const size_t got = in != nullptr ? std::fread(start, 1, sizeof start, in) : 0;
    if (in != nullptr) std::fclose(in);
    if (got > 0 && (got < sizeof start || std::memcmp(start, kHeader, sizeof start) != 0)) {
      return fail(SQLITE_NOTADB, "file is not a database");
    }
  }

  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return sqliteFail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game holding the file gets a moment to finish its write.
  sqlite3_busy_timeout(db_, 250);
  // Until the file is known to be good, closing must not fold a journal into it: a damaged
  // store is kept exactly as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Look before writing anything: the checks below only read.
  std::string text;
  if (!QueryOne(db_, "PRAGMA integrity_check(1)", text, rc)) return sqliteFail(rc);
  if (text != "ok") {
    constexpr std::string_view kPrefix = "*** in database main ***";
    if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size() + 1);
    return fail(SQLITE_CORRUPT, "integrity check failed: " + text);
  }

  // A file SQLite can only read (its header asks for a newer writer, or the file is
  // read-only) would drop every change the game makes; it is no use as a store.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

  if (!QueryOne(db_, "PRAGMA application_id", text, rc)) return sqliteFail(rc);
  const int applicationId = std::atoi(text.c_str());
  if (!QueryOne(db_, "PRAGMA user_version", text, rc)) return sqliteFail(rc);
  const int version = std::atoi(text.c_str());
  if (!QueryOne(db_, "SELECT count(*) FROM sqlite_schema", text, rc)) return sqliteFail(rc);
  const int objects = std::atoi(text.c_str());
  const bool fresh = objects == 0 && applicationId == 0 && version == 0;

  if (!fresh) {
    if (applicationId != kApplicationId) return fail(SQLITE_FORMAT, "not a preference store");
    if (version != kLayoutVersion) {
      return fail(SQLITE_FORMAT, "unknown layout version " + std::to_string(version));
    }
    // The one table, with exactly our columns; anything else is not a file this code wrote.
    if (!QueryOne(db_,
                  "SELECT group_concat(name || ':' || pk, ',') FROM "
                  "(SELECT name, pk FROM pragma_table_info('preferences') ORDER BY cid)",
                  text, rc)) {
      return sqliteFail(rc);
    }
    if (objects != 1 || text != "key:1,value:0") {
      return fail(SQLITE_FORMAT, "unexpected tables or columns");
    }
  }

  if (!QueryOne(db_, "PRAGMA journal_mode = WAL", text, rc)) return sqliteFail(rc);
  if (text != "wal") return fail(SQLITE_CANTOPEN, "cannot use a write-ahead log");
  // synchronous = NORMAL: with a write-ahead log a commit has reached the log file (the OS
  // holds it) when the call returns, so a crashed or killed game keeps every committed write;
  // only a power cut or OS crash can drop the last few, and never damages the file. FULL would
  // add a flush to flash on every commit, milliseconds on a phone on each gold change, which is
  // the main thread's budget for a whole frame. Save() checkpoints and flushes, which is what
  // the game calls at moments that must survive even a power cut.
  rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqliteFail(rc);

  if (fresh) {
    rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const OpenResult result = sqliteFail(rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return result;
    }
  }

  // Statements are compiled once; keys and values only ever travel as bound parameters.
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"SELECT value FROM preferences WHERE key = ?1", &select_},
      {"SELECT 1 FROM preferences WHERE key = ?1", &has_},
      {"INSERT INTO preferences (key, value) VALUES (?1, ?2) "
       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
       &upsert_},
      {"DELETE FROM preferences WHERE key = ?1", &delete_},
      {"DELETE FROM preferences", &deleteAll_},
  };
  for (const auto& [sql, statement] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc);
  }

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // SQLite would fold the log into the database inside whichever commit crosses its limit,
  // and that flush to disk takes milliseconds: a dropped frame every few hundred gold changes.
  // A thread of our own does it instead; if it cannot start, SQLite's own way stays on.
  checkpointer_ = BackgroundCheckpointer::Start(path_);
  if (checkpointer_) sqlite3_wal_hook(db_, &PreferenceStore::OnCommit, this);
  return OpenResult::kOpen;
}

int PreferenceStore::OnCommit(void* self, sqlite3* db, const char*, int frames) {
  BackgroundCheckpointer& checkpointer = *static_cast<PreferenceStore*>(self)->checkpointer_;
  if (frames >= 4 * kCheckpointFrames) {
    // A burst of writes outruns the thread: the log only starts over when a write finds it
    // fully copied, so copy it here once, which keeps the log from growing without end.
    auto hold = checkpointer.Hold();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  } else if (frames >= kCheckpointFrames) {
    checkpointer.Request();
  }
  return SQLITE_OK;
}

void PreferenceStore::Close() {
  checkpointer_.reset();
  for (sqlite3_stmt** statement : {&select_, &has_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (db_ != nullptr) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

std::filesystem::path PreferenceStore::DataDirectory(std::string_view application,
                                                     const std::filesystem::path& overrideDir) {
  std::filesystem::path dir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (!overrideDir.empty()) {
    dir = overrideDir;
  } else if (xdg != nullptr && xdg[0] == '/') {
    // A relative XDG_DATA_HOME is invalid and ignored, as every desktop program does.
    dir = std::filesystem::path(xdg) / application;
  } else {
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
      home = env;
    } else {
      std::vector<char> buffer(16384);
      passwd entry{};
      passwd* found = nullptr;
      if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
          found != nullptr && found->pw_dir != nullptr) {
        home = found->pw_dir;
      }
    }
    if (home.empty()) {
      throw std::runtime_error("cannot find the data directory: HOME is not set");
    }
    dir = std::filesystem::path(home) / ".local" / "share" / application;
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw std::runtime_error("cannot create the data directory " + dir.string() + ": " +
                             (ec ? ec.message() : "not a directory"));
  }
  return dir;
}

bool PreferenceStore::HasKey(std::string_view key) {
  sqlite3_bind_text64(has_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(has_);
  sqlite3_reset(has_);
  sqlite3_clear_bindings(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportReadError(key);
  return rc == SQLITE_ROW;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
  sqlite3_bind_text64(select_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  int result = defaultValue;
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
    // This store only writes ints; a wider integer is not one of ours and reads as missing.
    const sqlite3_int64 stored = sqlite3_column_int64(select_, 0);
    if (stored >= INT_MIN && stored <= INT_MAX) result = static_cast<int>(stored);
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    ReportReadError(key);
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return result;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  sqlite3_bind_text64(select_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  std::string result(defaultValue);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW && sqlite3_column_type(select_, 0) == SQLITE_TEXT) {
    const unsigned char* text = sqlite3_column_text(select_, 0);
    result.assign(reinterpret_cast<const char*>(text),
                  static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    ReportReadError(key);
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return result;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
  sqlite3_bind_text64(upsert_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int64(upsert_, 2, value);
  return Write(upsert_, key);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_bind_text64(upsert_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_text64(upsert_, 2, Text(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  return Write(upsert_, key);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  sqlite3_bind_text64(delete_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  return Write(delete_, key);
}

bool PreferenceStore::DeleteAll() { return Write(deleteAll_, {}); }

bool PreferenceStore::Save() {
  // TRUNCATE copies the log into the main file, flushes it, and empties the log, so the file
  // on its own holds everything.
  std::unique_lock<std::mutex> hold;
  if (checkpointer_) hold = checkpointer_->Hold();
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::fprintf(stderr, "preference store %s: cannot save: %s\n", path_.c_str(),
                 OneLine(sqlite3_errmsg(db_)).c_str());
    return false;
  }
  return true;
}

// Each statement runs on its own, outside any transaction, so it is its own commit.
bool PreferenceStore::Write(sqlite3_stmt* statement, std::string_view key) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) return true;
  std::fprintf(stderr, "preference store %s: cannot write key \"%s\": %s\n", path_.c_str(),
               OneLine(key).c_str(), OneLine(sqlite3_errmsg(db_)).c_str());
  return false;
}

// Reads happen every frame; a failing disk would otherwise fill the log with one line each.
void PreferenceStore::ReportReadError(std::string_view key) {
  if (readErrorReported_) return;
  readErrorReported_ = true;
  std::fprintf(stderr, "preference store %s: cannot read key \"%s\": %s\n", path_.c_str(),
               OneLine(key).c_str(), OneLine(sqlite3_errmsg(db_)).c_str());
}

}  // namespace engine
