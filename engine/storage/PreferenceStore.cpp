#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/FaultPoint.h"
#include "engine/core/Log.h"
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

// Log size at which the background checkpoint is asked for. The store itself is a few pages,
// so the log is what takes room on the disk: kept this small, a phone with only a few hundred
// KB free still saves, and a log that once grew larger (a burst of writes, another reader
// holding it) is cut back to this size when it starts over.
constexpr int64_t kCheckpointLogBytes = 64 * 1024;
// A burst of writes can outrun the thread (the log only starts over when a write finds it all
// copied); past this size the writing thread copies it itself. That costs a flush to disk in the
// frame, so it is kept for bursts no game makes; a disk that fills up before is handled by the
// retry below.
constexpr int64_t kMostLogBytes = 1024 * 1024;
// Each frame of the log is a page and its 24-byte frame header.
constexpr int kWalFrameHeader = 24;
// How long a write waits for another program that holds the file, and how long the game
// plays on from memory before it tries a refused write again.
constexpr int kBusyTimeoutMs = 250;
constexpr std::chrono::seconds kRetryPeriod{1};

constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};
// Beside the store while a damaged store that was moved aside has not been told to the player.
constexpr std::string_view kMovedAsideNote = ".moved-aside";

// Text from SQLite or a caller can hold line breaks; every message here is one line.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return out;
}

// Text read back from a file the player may not have written: what is not UTF-8 becomes '?'.
std::string Utf8Only(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xe  ? 3
                          : (c >> 3) == 0x1e ? 4
                                             : 0;
    bool ok = length > 0 && i + length <= text.size();
    for (size_t k = 1; ok && k < length; ++k)
      ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    if (ok && length > 1) {
      uint32_t cp = c & (0xff >> (length + 1));
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (text[i + k] & 0x3f);
      const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= least[length] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
    }
    if (ok) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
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

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::filesystem::path Companion(const std::filesystem::path& file, std::string_view suffix) {
  return file.string() + std::string(suffix);
}

}  // namespace

// --- Opening -------------------------------------------------------------------------------

PreferenceStore::PreferenceStore(const std::filesystem::path& file, Journal journal)
    : path_(file), journal_(journal) {
  // Reading a store in WAL mode creates its log and index files; those made by our own look
  // at a damaged store hold nothing of the player's and are not kept with it.
  std::vector<std::filesystem::path> madeByUs;
  for (std::string_view suffix : kCompanions) {
    if (!Exists(Companion(path_, suffix))) madeByUs.push_back(Companion(path_, suffix));
  }

  // A new store is the player's alone from its first byte: SQLite gives the log and index it
  // makes the mode of the main file.
  CreatePrivateFileIfMissing();
  const Problem first = Open();
  if (first.result == OpenResult::kOpen) {
    TakeEarlierRecoveryNotice();
    return;
  }
  Close();
  // A new store that could not be started (a full disk, say) holds nothing: what was made for
  // it goes again, so the folder is left as it was found.
  if (createdHere_) {
    RemoveNewStore(madeByUs);
    throw std::runtime_error("cannot start a new preference store " + path_.string() + ": " +
                             first.text);
  }
  // A disk error, a lock or a permission problem says nothing about the file: it stays where it
  // is, companions and all (they may be another copy's live log), and the caller is told.
  if (first.result == OpenResult::kFailed) {
    throw std::runtime_error("cannot open the preference store " + path_.string() + ": " +
                             first.text + " (the file was left as it is)");
  }
  for (const std::filesystem::path& companion : madeByUs) {
    std::error_code ec;
    std::filesystem::remove(companion, ec);
  }
  MoveDamagedAside(first.text);

  CreatePrivateFileIfMissing();
  const Problem again = Open();
  if (again.result != OpenResult::kOpen) {
    Close();
    if (createdHere_) {
      std::vector<std::filesystem::path> all;
      for (std::string_view suffix : kCompanions) all.push_back(Companion(path_, suffix));
      RemoveNewStore(all);
    }
    throw std::runtime_error("cannot start a new preference store " + path_.string() + ": " +
                             again.text);
  }
  // This start tells the player; the note was only for a start that could not get this far.
  std::error_code ec;
  std::filesystem::remove(Companion(path_, kMovedAsideNote), ec);
}

void PreferenceStore::CreatePrivateFileIfMissing() {
  createdHere_ = false;
  if (Exists(path_)) return;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;  // SQLite says why when it tries
  ::close(fd);
  createdHere_ = true;
}

void PreferenceStore::RemoveNewStore(const std::vector<std::filesystem::path>& companions) {
  std::error_code ec;
  for (const std::filesystem::path& companion : companions) std::filesystem::remove(companion, ec);
  std::filesystem::remove(path_, ec);
}

PreferenceStore::~PreferenceStore() {
  if (db_ != nullptr && HasUnsavedChanges()) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    const size_t count = unsaved_.size() + (clearAll_ ? 1 : 0);
    if (!FlushNow()) {
      LogError("preference store " + path_.string() + ": " + std::to_string(count) +
               " change(s) could not be saved and are lost");
    }
  }
  Close();
}

PreferenceStore::Problem PreferenceStore::Open() {
  existed_ = Exists(path_) && !createdHere_;
  bool fresh = false;
  if (Problem p = CheckHeader(); p.result != OpenResult::kOpen) return p;
  if (Problem p = Connect(); p.result != OpenResult::kOpen) return p;
  if (Problem p = CheckContents(fresh); p.result != OpenResult::kOpen) return p;
  if (Problem p = UseJournal(); p.result != OpenResult::kOpen) return p;
  if (Problem p = CreateLayoutIfFresh(fresh); p.result != OpenResult::kOpen) return p;
  if (Problem p = PrepareStatements(); p.result != OpenResult::kOpen) return p;
  MakePrivate();
  if (journal_ == Journal::kWriteAheadLog) StartCheckpointer();
  return {};
}

// Errors that say nothing about the file itself: the disk, a lock, access rights, memory. A
// store is never moved aside for them, or a second running copy of the game or a full disk
// would cost the player the progress.
static bool IsAboutTheSurroundings(int rc) {
  switch (rc & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

// Anything else the file made SQLite say once it was open (not a database, damaged pages, a
// format it does not know, not our layout) is damage; when nothing was there, nothing can be
// damaged.
PreferenceStore::Problem PreferenceStore::Judge(int rc, std::string text) const {
  const bool damage = existed_ && !IsAboutTheSurroundings(rc);
  return {damage ? OpenResult::kDamaged : OpenResult::kFailed, OneLine(text)};
}

PreferenceStore::Problem PreferenceStore::SqliteProblem(int rc) const {
  return Judge(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
}

// A file that does not even start like a database is judged before SQLite sees it: opening
// it would already rewrite the index file of a log lying beside it.
PreferenceStore::Problem PreferenceStore::CheckHeader() const {
  if (!existed_) return {};
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(path_, ec).type();
  if (type == std::filesystem::file_type::not_found && !ec) {
    return {OpenResult::kFailed, "it is a link to nothing"};
  }
  if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::none &&
      type != std::filesystem::file_type::unknown && !ec) {
    // A folder or a device where the store should be holds nothing of the player's.
    return {OpenResult::kDamaged, "it is not a file"};
  }
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
  unsigned char start[20] = {};
  std::FILE* in = std::fopen(path_.c_str(), "rb");
  if (in == nullptr) {
    return {OpenResult::kFailed, std::string("cannot read it: ") + std::strerror(errno)};
  }
  const size_t got = std::fread(start, 1, sizeof start, in);
  const bool readError = std::ferror(in) != 0;
  std::fclose(in);
  if (readError) return {OpenResult::kFailed, "cannot read it"};
  if (got > 0 && (got < sizeof kHeader || std::memcmp(start, kHeader, sizeof kHeader) != 0)) {
    return Judge(SQLITE_NOTADB, "file is not a database");
  }
  // SQLite would open a file whose header asks for a newer writer read-only, and drop every
  // change the game makes.
  if (got == sizeof start && start[18] > 2) {
    return Judge(SQLITE_FORMAT, "made by a newer version of the database");
  }
  return {};
}

PreferenceStore::Problem PreferenceStore::Connect() {
  const int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return SqliteProblem(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game holding the file gets a moment to finish its write.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file is known to be good, closing must not fold a journal into it: a damaged
  // store is kept exactly as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return {};
}

// Looks before writing anything: the checks below only read.
PreferenceStore::Problem PreferenceStore::CheckContents(bool& fresh) {
  std::string text;
  int rc = SQLITE_OK;
  if (!QueryOne(db_, "PRAGMA integrity_check(1)", text, rc)) return SqliteProblem(rc);
  if (text != "ok") {
    constexpr std::string_view kPrefix = "*** in database main ***";
    if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size() + 1);
    return Judge(SQLITE_CORRUPT, "integrity check failed: " + text);
  }
  // A file the game may only read would drop every change: that is a permission problem, not
  // damage.
  if (sqlite3_db_readonly(db_, "main") == 1) return Judge(SQLITE_READONLY, "the file is read-only");

  if (!QueryOne(db_, "PRAGMA application_id", text, rc)) return SqliteProblem(rc);
  const int applicationId = std::atoi(text.c_str());
  if (!QueryOne(db_, "PRAGMA user_version", text, rc)) return SqliteProblem(rc);
  const int version = std::atoi(text.c_str());
  if (!QueryOne(db_, "SELECT count(*) FROM sqlite_schema", text, rc)) return SqliteProblem(rc);
  const int objects = std::atoi(text.c_str());
  fresh = objects == 0 && applicationId == 0 && version == 0;
  if (fresh) return {};

  if (applicationId != kApplicationId) return Judge(SQLITE_FORMAT, "not a preference store");
  if (version != kLayoutVersion) {
    return Judge(SQLITE_FORMAT, "unknown layout version " + std::to_string(version));
  }
  // The one table, with exactly our columns; anything else is not a file this code wrote.
  if (!QueryOne(db_,
                "SELECT group_concat(name || ':' || pk, ',') FROM "
                "(SELECT name, pk FROM pragma_table_info('preferences') ORDER BY cid)",
                text, rc)) {
    return SqliteProblem(rc);
  }
  if (objects != 1 || text != "key:1,value:0") {
    return Judge(SQLITE_FORMAT, "unexpected tables or columns");
  }
  return {};
}

PreferenceStore::Problem PreferenceStore::UseJournal() {
  std::string text;
  int rc = SQLITE_OK;
  if (journal_ == Journal::kRollback) {
    // A store last written with a log is folded back into its file by this switch. NORMAL
    // without a log would leave a window for a power cut; the browser's copy is taken between
    // commits, where the file is whole either way.
    if (!QueryOne(db_, "PRAGMA journal_mode = DELETE", text, rc)) return SqliteProblem(rc);
    if (text != "delete") return Judge(SQLITE_CANTOPEN, "cannot use a rollback journal here");
    rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SqliteProblem(rc);
    // The lock is kept from the first read on: without it every read (the game reads gold and
    // levels each frame) first asks the file system whether a journal is lying about and
    // whether the file changed, three calls that cost a fifth of a frame in the browser. The
    // journal then stays between commits with its header zeroed, which makes it no journal.
    if (!QueryOne(db_, "PRAGMA locking_mode = EXCLUSIVE", text, rc)) return SqliteProblem(rc);
    if (text != "exclusive") return Judge(SQLITE_CANTOPEN, "cannot keep the store locked");
    return {};
  }
  if (!QueryOne(db_, "PRAGMA journal_mode = WAL", text, rc)) return SqliteProblem(rc);
  if (text != "wal") return Judge(SQLITE_CANTOPEN, "cannot use a write-ahead log here");
  // synchronous = NORMAL: with a write-ahead log a commit has reached the log file (the OS
  // holds it) when the call returns, so a crashed or killed game keeps every committed write;
  // only a power cut or OS crash can drop the last few, and never damages the file. FULL would
  // add a flush to flash on every commit, milliseconds on a phone on each gold change, which is
  // the main thread's budget for a whole frame. Save() checkpoints and flushes, which is what
  // the game calls at moments that must survive even a power cut.
  rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return SqliteProblem(rc);
  const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(kCheckpointLogBytes);
  if (!QueryOne(db_, limit.c_str(), text, rc)) return SqliteProblem(rc);
  if (!QueryOne(db_, "PRAGMA page_size", text, rc)) return SqliteProblem(rc);
  const int pageSize = std::max(512, std::atoi(text.c_str()));
  checkpointFrames_ =
      std::max<int>(4, static_cast<int>(kCheckpointLogBytes / (pageSize + kWalFrameHeader)));
  mostFrames_ = std::max<int>(2 * checkpointFrames_,
                              static_cast<int>(kMostLogBytes / (pageSize + kWalFrameHeader)));
  return {};
}

PreferenceStore::Problem PreferenceStore::CreateLayoutIfFresh(bool fresh) {
  if (!fresh) return {};
  const int rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    // The new layout goes into the main file at once: on a disk that fills up later, cutting
    // the log back must not need room the main file would only then take.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return {};
  }
  const Problem problem = SqliteProblem(rc);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return problem;
}

// Statements are compiled once; keys and values only ever travel as bound parameters.
PreferenceStore::Problem PreferenceStore::PrepareStatements() {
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
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) return SqliteProblem(rc);
  }
  return {};
}

// The player's progress is nobody else's business: the store and its log are owner-only (SQLite
// gives the log and index the database's own mode). A file of another owner stays as it is.
void PreferenceStore::MakePrivate() const {
  ::chmod(path_.c_str(), S_IRUSR | S_IWUSR);
  for (std::string_view suffix : kCompanions) {
    ::chmod(Companion(path_, suffix).c_str(), S_IRUSR | S_IWUSR);
  }
}

void PreferenceStore::StartCheckpointer() {
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // SQLite would fold the log into the database inside whichever commit crosses its limit,
  // and that flush to disk takes milliseconds: a dropped frame every few hundred gold changes.
  // A thread of our own does it instead; if it cannot start, SQLite's own way stays on.
  checkpointer_ = BackgroundCheckpointer::Start(path_);
  if (checkpointer_) {
    sqlite3_wal_hook(db_, &PreferenceStore::OnCommit, this);
  } else {
    sqlite3_wal_autocheckpoint(db_, checkpointFrames_);
  }
}

void PreferenceStore::MoveDamagedAside(const std::string& problem) {
  std::filesystem::path kept;
  try {
    kept = FileQuarantine::MoveAside(path_, kCompanions);
  } catch (const std::system_error& e) {
    throw std::runtime_error("the preference store " + path_.string() + " is damaged (" + problem +
                             ") and cannot be moved aside: " + e.what());
  }
  LogWarning("preference store " + path_.string() + " is damaged (" + problem + "); moved it to " +
             kept.string() + " and started a new one");
  recoveryNotice_ = "The saved progress could not be read (" + problem +
                    "). The old file was kept as " + kept.string() + " and a new one was started.";
  // Should this start go no further (the disk is full, say), the next one that succeeds still
  // tells the player why the progress is gone. Written whole or not at all.
  const std::filesystem::path note = Companion(path_, kMovedAsideNote);
  const std::filesystem::path partial = note.string() + ".new";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = ::write(fd, recoveryNotice_->data(), recoveryNotice_->size()) ==
                       static_cast<ssize_t>(recoveryNotice_->size());
  ::close(fd);
  if (!written || std::rename(partial.c_str(), note.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(partial, ec);
  }
}

void PreferenceStore::TakeEarlierRecoveryNotice() {
  const std::filesystem::path note = Companion(path_, kMovedAsideNote);
  if (!Exists(note)) return;
  std::ifstream in(note, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  text = OneLine(Utf8Only(text.substr(0, 4096)));
  if (text.empty()) text = "A damaged store was moved aside when the game last started.";
  LogWarning("preference store " + path_.string() + ": an earlier start moved a damaged store " +
             "aside: " + text);
  recoveryNotice_ = std::move(text);
  std::error_code ec;
  std::filesystem::remove(note, ec);
}

int PreferenceStore::OnCommit(void* self, sqlite3* db, const char*, int frames) {
  PreferenceStore& store = *static_cast<PreferenceStore*>(self);
  BackgroundCheckpointer& checkpointer = *store.checkpointer_;
  if (frames >= store.mostFrames_) {
    // A burst of writes outruns the thread: copy the log here once, which keeps it from
    // growing without end.
    auto hold = checkpointer.Hold();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  } else if (frames >= store.checkpointFrames_) {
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
  const bool existed = Exists(dir);
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw std::runtime_error("cannot create the data directory " + dir.string() + ": " +
                             (ec ? ec.message() : "not a directory"));
  }
  // Progress, the credential file and the analytics log are the player's alone. A folder the
  // player made (or pointed --data-dir at) keeps the access the player gave it.
  if (!existed) {
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
  return dir;
}

// --- Reading -------------------------------------------------------------------------------

const PreferenceStore::Value* PreferenceStore::Unsaved(std::string_view key, bool& deleted) const {
  deleted = false;
  if (!HasUnsavedChanges()) return nullptr;
  if (auto it = unsaved_.find(key); it != unsaved_.end()) {
    deleted = it->second.type == ValueType::kMissing;
    return &it->second;
  }
  deleted = clearAll_;
  return nullptr;
}

PreferenceStore::Value PreferenceStore::Read(std::string_view key) {
  RetryIfDue();
  bool deleted = false;
  if (const Value* unsaved = Unsaved(key, deleted)) return *unsaved;
  if (deleted) return {};
  Value value;
  sqlite3_bind_text64(select_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    switch (sqlite3_column_type(select_, 0)) {
      case SQLITE_INTEGER:
        value.integer = sqlite3_column_int64(select_, 0);
        value.type = value.integer >= INT_MIN && value.integer <= INT_MAX ? ValueType::kInt
                                                                          : ValueType::kWideInt;
        break;
      case SQLITE_FLOAT:
        value.type = ValueType::kReal;
        value.real = sqlite3_column_double(select_, 0);
        break;
      case SQLITE_TEXT:
        value.type = ValueType::kText;
        value.bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)),
                           static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
        break;
      default: {
        // A blob (the column is NOT NULL). Reading it as bytes keeps it exactly.
        value.type = ValueType::kBlob;
        const void* blob = sqlite3_column_blob(select_, 0);
        const int size = sqlite3_column_bytes(select_, 0);
        if (blob != nullptr) value.bytes.assign(static_cast<const char*>(blob), size);
        break;
      }
    }
  } else if (rc != SQLITE_DONE) {
    ReportReadError(key);
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return value;
}

bool PreferenceStore::HasKey(std::string_view key) {
  RetryIfDue();
  bool deleted = false;
  if (Unsaved(key, deleted) != nullptr || deleted) return !deleted;
  sqlite3_bind_text64(has_, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(has_);
  sqlite3_reset(has_);
  sqlite3_clear_bindings(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportReadError(key);
  return rc == SQLITE_ROW;
}

std::vector<std::string> PreferenceStore::Keys() {
  RetryIfDue();
  std::vector<std::string> keys;
  if (!clearAll_) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key FROM preferences ORDER BY key", -1, &statement,
                                nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) ReportReadError("(every key)");
    sqlite3_finalize(statement);
  }
  for (const auto& [key, value] : unsaved_) {
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    const bool there = at != keys.end() && *at == key;
    if (value.type == ValueType::kMissing && there) keys.erase(at);
    if (value.type != ValueType::kMissing && !there) keys.insert(at, key);
  }
  return keys;
}

PreferenceStore::ValueType PreferenceStore::TypeOf(std::string_view key) { return Read(key).type; }

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
  const Value value = Read(key);
  return value.type == ValueType::kInt ? static_cast<int>(value.integer) : defaultValue;
}

std::optional<int64_t> PreferenceStore::GetWideInt(std::string_view key) {
  const Value value = Read(key);
  if (value.type != ValueType::kInt && value.type != ValueType::kWideInt) return std::nullopt;
  return value.integer;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  Value value = Read(key);
  return value.type == ValueType::kText ? std::move(value.bytes) : std::string(defaultValue);
}

// Reads happen every frame; a failing disk would otherwise fill the log with one line each.
void PreferenceStore::ReportReadError(std::string_view key) {
  if (readErrorReported_) return;
  readErrorReported_ = true;
  LogError("preference store " + path_.string() + ": cannot read key \"" + OneLine(key) +
           "\": " + OneLine(sqlite3_errmsg(db_)));
}

// --- Writing -------------------------------------------------------------------------------

bool PreferenceStore::SetInt(std::string_view key, int value) {
  return Put(key, {ValueType::kInt, value, 0, {}});
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return Put(key, {ValueType::kText, 0, 0, std::string(value)});
}

bool PreferenceStore::CopyValue(std::string_view from, std::string_view to) {
  Value value = Read(from);
  if (value.type == ValueType::kMissing) return false;
  return Put(to, std::move(value));
}

bool PreferenceStore::DeleteKey(std::string_view key) { return Put(key, {}); }

bool PreferenceStore::DeleteAll() {
  unsaved_.clear();
  clearAll_ = true;
  if (transactionDepth_ > 0) return true;
  if (saveProblem_ && std::chrono::steady_clock::now() < nextRetry_) return false;
  return FlushNow();
}

bool PreferenceStore::Put(std::string_view key, Value value) {
  if (transactionDepth_ == 0 && !HasUnsavedChanges()) {
    // The usual case: one statement, its own commit, nothing kept in memory.
    FaultPoint::Reached("store write");
    int rc = StepOne(key, value);
    if (rc != SQLITE_DONE && ShrinkLogAfter(rc)) rc = StepOne(key, value);
    if (rc == SQLITE_DONE) {
      if (commitListener_) commitListener_();
      return true;
    }
    const std::string reason = OneLine(sqlite3_errmsg(db_));
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    NoteWriteFailure(key, reason);
    return false;
  }
  unsaved_.insert_or_assign(std::string(key), std::move(value));
  if (transactionDepth_ > 0) return true;
  // The disk refused earlier writes: this one waits with them for the next try.
  if (std::chrono::steady_clock::now() < nextRetry_) return false;
  return FlushNow();
}

int PreferenceStore::StepOne(std::string_view key, const Value& value) {
  sqlite3_stmt* statement = value.type == ValueType::kMissing ? delete_ : upsert_;
  sqlite3_bind_text64(statement, 1, Text(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  switch (value.type) {
    case ValueType::kMissing:
      break;
    case ValueType::kInt:
    case ValueType::kWideInt:
      sqlite3_bind_int64(statement, 2, value.integer);
      break;
    case ValueType::kReal:
      sqlite3_bind_double(statement, 2, value.real);
      break;
    case ValueType::kText:
      sqlite3_bind_text64(statement, 2, Text(value.bytes), value.bytes.size(), SQLITE_STATIC,
                          SQLITE_UTF8);
      break;
    case ValueType::kBlob:
      sqlite3_bind_blob64(statement, 2, Text(value.bytes), value.bytes.size(), SQLITE_STATIC);
      break;
  }
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}

// Everything waiting goes in one commit: the latest value of each key, and the writes of a
// Transaction never apart from each other.
bool PreferenceStore::FlushNow() {
  if (!HasUnsavedChanges()) return true;
  std::string failedKey;
  int rc = CommitUnsaved(failedKey);
  if (rc != SQLITE_OK && ShrinkLogAfter(rc)) rc = CommitUnsaved(failedKey);
  if (rc != SQLITE_OK) {
    NoteWriteFailure(
        failedKey.empty() ? unsaved_.empty() ? "" : unsaved_.begin()->first : failedKey,
        lastError_);
    return false;
  }
  unsaved_.clear();
  clearAll_ = false;
  if (saveProblem_) {
    saveProblem_.reset();
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    LogInfo("preference store " + path_.string() + ": progress is being saved again");
  }
  if (commitListener_) commitListener_();
  return true;
}

// One try at committing what waits; on failure nothing of it is in the file and `lastError_`
// says why.
int PreferenceStore::CommitUnsaved(std::string& failedKey) {
  failedKey.clear();
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && clearAll_) {
    FaultPoint::Reached("store write");
    rc = sqlite3_step(deleteAll_);
    sqlite3_reset(deleteAll_);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  if (rc == SQLITE_OK) {
    for (const auto& [key, value] : unsaved_) {
      FaultPoint::Reached("store write");
      rc = StepOne(key, value);
      if (rc != SQLITE_DONE) {
        failedKey = key;
        break;
      }
      rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) {
    FaultPoint::Reached("store commit");
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    lastError_ = OneLine(sqlite3_errmsg(db_));
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return rc;
}

// On a nearly full disk the log is most of what the store takes: it only starts over from its
// beginning once everything in it is in the main file, and a write that cannot append to it
// would fail for the rest of the run although the store itself is a few pages. So after a
// write the disk refused, the log is copied into the main file and cut to nothing, and the
// write is tried once more. Only for a full or failing disk: a lock held by another program
// would only make this wait.
bool PreferenceStore::ShrinkLogAfter(int rc) {
  if ((rc & 0xff) != SQLITE_FULL && (rc & 0xff) != SQLITE_IOERR) return false;
  std::unique_lock<std::mutex> hold;
  if (checkpointer_) hold = checkpointer_->Hold();
  // A reader still in the log (a backup tool, say) makes this fail at once instead of holding
  // the frame up; the next try comes soon enough.
  sqlite3_busy_timeout(db_, 0);
  const int checkpoint =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, saveProblem_ ? 0 : kBusyTimeoutMs);
  if (checkpoint == SQLITE_OK) ++logsShrunk_;
  return checkpoint == SQLITE_OK;
}

bool PreferenceStore::Flush() {
  if (transactionDepth_ > 0) return !HasUnsavedChanges();
  return FlushNow();
}

void PreferenceStore::RetryIfDue() {
  if (transactionDepth_ > 0 || !HasUnsavedChanges()) return;
  if (std::chrono::steady_clock::now() < nextRetry_) return;
  FlushNow();
}

// Said once until writing works again, however many writes fail meanwhile.
void PreferenceStore::NoteWriteFailure(std::string_view key, const std::string& reason) {
  nextRetry_ = std::chrono::steady_clock::now() + kRetryPeriod;
  if (saveProblem_) return;
  // While the disk refuses, a try must not hold a frame up waiting for a lock.
  sqlite3_busy_timeout(db_, 0);
  saveProblem_ = "Your progress is not being saved (" + reason +
                 "). The game goes on and keeps trying to save it.";
  LogError("preference store " + path_.string() + ": cannot write key \"" + OneLine(key) +
           "\": " + reason + "; the game keeps the changes and tries again");
}

bool PreferenceStore::Save() {
  if (!FlushNow()) return false;
  // TRUNCATE copies the log into the main file, flushes it, and empties the log, so the file
  // on its own holds everything.
  std::unique_lock<std::mutex> hold;
  if (checkpointer_) hold = checkpointer_->Hold();
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    LogError("preference store " + path_.string() +
             ": cannot save: " + OneLine(sqlite3_errmsg(db_)));
    return false;
  }
  return true;
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
  ++store_.transactionDepth_;
}

PreferenceStore::Transaction::~Transaction() {
  if (--store_.transactionDepth_ > 0 || !store_.HasUnsavedChanges()) return;
  if (store_.saveProblem_ && std::chrono::steady_clock::now() < store_.nextRetry_) return;
  store_.FlushNow();
}

}  // namespace engine
