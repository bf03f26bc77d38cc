/*
 * Gives the preference store damaged, foreign and too-new files and checks that opening it sets
 * them aside unchanged and starts afresh. A table drives the main test: an entry builds a file at
 * a path, the store opens that path, and then the directory, the captured stderr and the recovery
 * notice must agree on the kept name. The other tests cover the journal files that travel with a
 * store and, one level below, how a free name is picked for the kept file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/FileQuarantine.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::FileQuarantine;
using engine::PreferenceStore;
using engine::test::ReadFile;
using engine::test::TempDir;
using engine::test::WriteFile;
namespace fs = std::filesystem;

// Runs one or more statements on a connection of its own, bypassing the store. sqlite3_open
// creates a missing file, so cases can build a foreign database from nothing. It returns void
// because ASSERT_EQ leaves the function with a plain return.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message comes from SQLite's allocator and must go back to it; after success it is null,
  // which sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// A store of several pages, all folded into the main file, as the game leaves it.
void MakeFullStore(const fs::path& file) {
  PreferenceStore store(file);
  // 300 values of 200 bytes are 60,000 bytes, about 15 pages of 4096, enough for the cases that
  // cut or overwrite a page in the middle.
  for (int i = 0; i < 300; ++i) {
    store.SetString("key-" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  }
  store.Save();
}

std::vector<fs::path> KeptFiles(const fs::path& dir) {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      kept.push_back(entry.path());
    }
  }
  // Directory order is unspecified, and callers index into the result. Sorting puts a kept store
  // before its own "-shm" and "-wal" files.
  std::sort(kept.begin(), kept.end());
  return kept;
}

struct Damage {
  const char* name;
  // Called with a path where nothing exists yet; it has to leave the file or folder there, with no
  // connection still open.
  std::function<void(const fs::path&)> make;
  bool recovered;  // false: the file is fine to use as it is
};

const Damage kDamages[] = {
    {"text instead of a database",
     [](const fs::path& f) { WriteFile(f, "gold_nuggets=20\nuser_name=ana\n"); }, true},
    {"random bytes",
     [](const fs::path& f) {
       // The fixed seed gives the same bytes on each run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       WriteFile(f, bytes);
     },
     true},
    {"truncated",
     [](const fs::path& f) {
       MakeFullStore(f);
       // The header survives the cut, so the file still looks like a database at its start: 80,000
       // bytes would become 32,000.
       fs::resize_file(f, fs::file_size(f) * 2 / 5);
     },
     true},
    {"overwritten page",
     [](const fs::path& f) {
       MakeFullStore(f);
       std::string bytes = ReadFile(f);
       ASSERT_GT(bytes.size(), 4u * 4096u);
       // Overwrites bytes 8208 to 8791, inside the third 4096-byte page. The first page with the
       // file header stays intact, so a check of the header alone would miss this.
       for (size_t i = 2 * 4096 + 16; i < 2 * 4096 + 600; ++i) bytes[i] = static_cast<char>(0xA5);
       WriteFile(f, bytes);
     },
     true},
    {"some other program's database",
     [](const fs::path& f) { Sql(f, "CREATE TABLE scores (player TEXT, points INT);"); }, true},
    {"our id but other columns",
     [](const fs::path& f) {
       // Table name, id and version match the store's own, so the columns have to be examined as
       // well.
       Sql(f,
           "CREATE TABLE preferences (key TEXT PRIMARY KEY, data BLOB, kind INT) WITHOUT ROWID;"
           "PRAGMA application_id = 1230195792; PRAGMA user_version = 1;");
     },
     true},
    {"newer layout version",
     [](const fs::path& f) {
       {
         PreferenceStore store(f);
         store.SetInt("gold_nuggets", 9);
       }
       // The inner scope has closed the store, so this connection meets no lock. The data itself
       // is intact; the version number alone must send the file aside.
       Sql(f, "PRAGMA user_version = 2;");
     },
     true},
    {"header asks for a newer writer",  // SQLite would open it read-only
     [](const fs::path& f) {
       {
         PreferenceStore store(f);
         store.SetInt("gold_nuggets", 9);
       }
       std::string bytes = ReadFile(f);
       bytes[18] = 3;  // write version
       WriteFile(f, bytes);
     },
     true},
    {"schema format SQLite does not know",  // found by the store fuzzer
     [](const fs::path& f) {
       {
         PreferenceStore store(f);
         store.SetInt("gold_nuggets", 9);
         store.Save();
       }
       std::string bytes = ReadFile(f);
       // The format number is a four-byte big-endian field at offset 44, so byte 47 is its lowest
       // and the field now reads 9.
       bytes[47] = 9;  // schema format number, 1..4 exist
       WriteFile(f, bytes);
     },
     true},
    {"a folder in the way", [](const fs::path& f) { fs::create_directory(f); }, true},
    {"empty file", [](const fs::path& f) { WriteFile(f, ""); }, false},
};

TEST(PreferenceStoreRecovery, DamagedStoresAreKeptAsideAndAFreshOneStarts) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    const fs::path file = dir / "progress.db";
    damage.make(file);
    // Noted before the store opens, since opening moves the entry away. A folder has no bytes to
    // compare, so an empty string stands in for them on both sides.
    const bool wasFolder = fs::is_directory(file);
    const std::string damagedBytes = wasFolder ? "" : ReadFile(file);

    testing::internal::CaptureStderr();
    // The optional lets the store be built inside the assertion, outlive it, and be closed by hand
    // before the file is opened again.
    std::optional<PreferenceStore> store;
    ASSERT_NO_THROW(store.emplace(file));
    const std::string log = testing::internal::GetCapturedStderr();

    const std::vector<fs::path> kept = KeptFiles(dir.path());
    // SQLite takes a zero-length file for a new database, so nothing is lost and nothing is
    // reported.
    if (!damage.recovered) {
      EXPECT_FALSE(store->recoveryNotice());
      EXPECT_EQ(log, "");
      EXPECT_TRUE(kept.empty());
      continue;
    }
    ASSERT_EQ(kept.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(kept[0].filename().string().rfind("progress.db.corrupt-", 0), 0u) << kept[0];
    EXPECT_EQ(wasFolder ? "" : ReadFile(kept[0]), damagedBytes) << "kept file was changed";
    EXPECT_EQ(fs::is_directory(kept[0]), wasFolder);

    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(kept[0].string()), std::string::npos) << log;
    ASSERT_TRUE(store->recoveryNotice());
    EXPECT_NE(store->recoveryNotice()->find(kept[0].string()), std::string::npos);

    // The new store starts empty, works, and is fine on the next start.
    EXPECT_FALSE(store->HasKey("gold_nuggets"));
    EXPECT_TRUE(store->SetInt("gold_nuggets", 20));
    // Closed first, so the next store reads the value from disk and shows that the notice is not
    // repeated.
    store.reset();
    PreferenceStore again(file);
    EXPECT_FALSE(again.recoveryNotice());
    EXPECT_EQ(again.GetInt("gold_nuggets"), 20);
  }
}

// The log beside a damaged file is part of what was there; it goes with the file, and a fresh
// store never starts next to an old one's log.
TEST(PreferenceStoreRecovery, JournalFilesMoveWithTheStore) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  WriteFile(file, "not a database at all, but long enough to have a header....................");
  WriteFile(dir / "progress.db-wal", "old log");
  WriteFile(dir / "progress.db-shm", "old index");

  testing::internal::CaptureStderr();
  PreferenceStore store(file);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(store.recoveryNotice());

  const std::vector<fs::path> kept = KeptFiles(dir.path());
  ASSERT_EQ(kept.size(), 3u);
  // "-shm" sorts before "-wal", so the index is at 1 and the log at 2.
  EXPECT_EQ(ReadFile(kept[1].string()), "old index") << kept[1];
  EXPECT_EQ(ReadFile(kept[2].string()), "old log") << kept[2];
  EXPECT_EQ(kept[1], kept[0].string() + "-shm");
  EXPECT_EQ(kept[2], kept[0].string() + "-wal");
  EXPECT_TRUE(store.SetInt("gold_nuggets", 1));
}

TEST(FileQuarantine, PicksTheFirstFreeNameAndNeverOverwrites) {
  // 2026-12-23 10:44:55 in whatever zone the machine is in.
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 11 is December.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 23;
  local.tm_hour = 10;
  local.tm_min = 44;
  local.tm_sec = 55;
  // A negative value lets mktime work out whether daylight saving applies, so the local hour stays
  // as set.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const std::string stem = "progress.db.corrupt-20261223-104455";
  const std::string_view companions[] = {"-wal"};

  struct Case {
    const char* name;
    std::vector<std::string> existing;
    std::string expected;
  };
  // The store and its companions share one counter. If just the "-wal" name is taken, both move on
  // to "-1", giving stem-1 and stem-1-wal, so the pair still matches.
  const Case cases[] = {
      {"free", {}, stem},
      {"name taken", {stem}, stem + "-1"},
      {"two taken", {stem, stem + "-1"}, stem + "-2"},
      {"only a companion name taken", {stem + "-wal"}, stem + "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The contents carry the file's own name, so the last loop can tell if an earlier file was
    // overwritten or swapped.
    for (const std::string& name : c.existing) WriteFile(dir / name, "earlier " + name);
    WriteFile(dir / "progress.db", "damaged");
    WriteFile(dir / "progress.db-wal", "damaged log");

    const fs::path moved = FileQuarantine::MoveAside(dir / "progress.db", companions, when);
    EXPECT_EQ(moved, dir / c.expected);
    EXPECT_EQ(ReadFile(moved), "damaged");
    EXPECT_EQ(ReadFile(moved.string() + "-wal"), "damaged log");
    EXPECT_FALSE(fs::exists(dir / "progress.db"));
    EXPECT_FALSE(fs::exists(dir / "progress.db-wal"));
    for (const std::string& name : c.existing) EXPECT_EQ(ReadFile(dir / name), "earlier " + name);
  }
}

}  // namespace
