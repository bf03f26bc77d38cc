// The store against a disk that refuses: full, failing, locked by another program, read-only.
// Faults come from a file layer the test switches (FaultyVfs), so no special file system or
// second user is needed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::PreferenceStore;
using engine::test::FaultyVfs;
using engine::test::ReadFile;
using engine::test::TempDir;
using engine::test::WriteFile;
namespace fs = std::filesystem;

bool AnyMovedAside(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  }
  return false;
}

// What another connection (another copy of the game, a backup tool) sees in the file.
std::optional<long long> OnDisk(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<long long> result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW) result = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// A second connection holding the write lock, as another running copy of the game would.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() { Release(); }
  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(PreferenceStoreTransaction, WritesInAScopeReachTheFileTogetherWhenTheOutermostScopeEnds) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  PreferenceStore store(file);
  ASSERT_TRUE(store.SetInt("gold_nuggets", 500));
  {
    PreferenceStore::Transaction purchase(store);
    store.SetInt("gold_nuggets", 400);
    {
      PreferenceStore::Transaction inner(store);
      store.SetInt("factory-1", 1);
      store.DeleteKey("factory-1-paid");
    }
    // The store reads its own writes at once; the file has none of them yet.
    EXPECT_EQ(store.GetInt("gold_nuggets"), 400);
    EXPECT_TRUE(store.HasKey("factory-1"));
    EXPECT_EQ(OnDisk(file, "gold_nuggets"), 500);
    EXPECT_EQ(OnDisk(file, "factory-1"), std::nullopt);
  }
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), 400);
  EXPECT_EQ(OnDisk(file, "factory-1"), 1);
  EXPECT_FALSE(store.HasUnsavedChanges());
}

// Faults at opening that say nothing about the file: it is never moved aside, the error is one
// line that names the file, and the next start with the fault gone finds the progress.
TEST(PreferenceStoreOpen, DiskLockAndPermissionErrorsLeaveTheStoreWhereItIs) {
  struct Fault {
    const char* name;
    std::function<void(FaultyVfs&)> arm;
    bool locked;  // another program holds the file with an exclusive lock
    const char* says;
  };
  const Fault faults[] = {
      {"full disk at the shared-memory index",
       [](FaultyVfs& v) { v.shmMapError = SQLITE_IOERR_SHMSIZE; }, false, "I/O error"},
      {"disk I/O error on open", [](FaultyVfs& v) { v.openError = SQLITE_IOERR; }, false,
       "I/O error"},
      {"file cannot be opened", [](FaultyVfs& v) { v.openError = SQLITE_CANTOPEN; }, false,
       "unable to open"},
      {"file the game may only read", [](FaultyVfs& v) { v.readOnly = true; }, false, "read-only"},
      {"another program holds an exclusive lock", [](FaultyVfs&) {}, true, "locked"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    TempDir dir;
    const fs::path file = dir / "progress.db";
    {
      PreferenceStore store(file);
      store.SetInt("gold_nuggets", 1234);
      store.Save();
    }
    const std::string bytes = ReadFile(file);
    sqlite3* holder = nullptr;
    if (fault.locked) {
      ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    {
      FaultyVfs vfs;
      fault.arm(vfs);
      LogCapture log;
      try {
        PreferenceStore store(file);
        ADD_FAILURE() << "opened despite the fault";
      } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(fault.says), std::string::npos) << message;
      }
      EXPECT_EQ(log.Count("moved"), 0) << log.text();
    }
    sqlite3_close(holder);
    EXPECT_FALSE(AnyMovedAside(dir.path()));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadFile(file), bytes);
    PreferenceStore again(file);
    EXPECT_FALSE(again.recoveryNotice());
    EXPECT_EQ(again.GetInt("gold_nuggets"), 1234);
  }
}

TEST(PreferenceStoreOpen, AStoreMovedAsideIsToldOnTheNextStartThatSucceeds) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  WriteFile(file, "gold_nuggets=20, not a database");
  {
    // The damaged file goes aside, then the disk refuses the new store.
    FaultyVfs vfs;
    vfs.openError = SQLITE_IOERR;
    LogCapture log;
    EXPECT_THROW(PreferenceStore store(file), std::runtime_error);
  }
  ASSERT_TRUE(AnyMovedAside(dir.path()));
  {
    LogCapture log;
    PreferenceStore store(file);
    ASSERT_TRUE(store.recoveryNotice());
    EXPECT_NE(store.recoveryNotice()->find(".corrupt-"), std::string::npos)
        << *store.recoveryNotice();
    EXPECT_NE(store.recoveryNotice()->find("not a database"), std::string::npos);
  }
  // Told once: the start after that is an ordinary one.
  PreferenceStore later(file);
  EXPECT_FALSE(later.recoveryNotice());
}

// The note an unfinished start left is read back as text whatever bytes it holds now.
TEST(PreferenceStoreOpen, ANoteOfBytesIsToldAsPlainText) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  { PreferenceStore store(file); }
  WriteFile(file.string() + ".moved-aside",
            std::string("kept as \xff\xfe\x01 caf\xc3\xa9 \xe2\x82 \xed\xa0\x80 \x1b[31m"));
  LogCapture log;
  PreferenceStore store(file);
  ASSERT_TRUE(store.recoveryNotice());
  EXPECT_EQ(*store.recoveryNotice(), "kept as ??  caf\xc3\xa9 ?? ???  [31m");
  EXPECT_EQ(log.text().find('\x1b'), std::string::npos) << log.text();
}

// A disk that fills up mid-run: the game plays on from memory, the log says it once, and once
// the disk takes writes again the file gets the latest value of every key.
TEST(PreferenceStoreWrite, RefusedWritesAreKeptRetriedCoalescedAndSaidOnce) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  FaultyVfs vfs;
  LogCapture log;
  std::optional<PreferenceStore> store;
  store.emplace(file);
  ASSERT_TRUE(store->SetInt("gold_nuggets", 20));
  ASSERT_TRUE(store->SetInt("coconut-0", 1));

  vfs.writeError = SQLITE_FULL;
  for (int gold = 21; gold <= 300; ++gold) EXPECT_FALSE(store->SetInt("gold_nuggets", gold));
  store->SetString("user_name", "ana");
  store->DeleteKey("coconut-0");
  {
    PreferenceStore::Transaction purchase(*store);
    store->SetInt("gold_nuggets", 200);
    store->SetInt("factory-1", 1);
  }
  EXPECT_EQ(store->GetInt("gold_nuggets"), 200);
  EXPECT_EQ(store->GetString("user_name"), "ana");
  EXPECT_FALSE(store->HasKey("coconut-0"));
  EXPECT_TRUE(store->HasUnsavedChanges());
  ASSERT_TRUE(store->saveProblem());
  EXPECT_NE(store->saveProblem()->find("not being saved"), std::string::npos);
  EXPECT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_FALSE(store->Flush());
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), 20);

  // Space again: the next read after the retry period writes everything in one go.
  vfs.Heal();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(store->GetInt("gold_nuggets"), 200);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_FALSE(store->saveProblem());
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), 200);
  EXPECT_EQ(OnDisk(file, "factory-1"), 1);
  EXPECT_EQ(OnDisk(file, "coconut-0"), std::nullopt);
  EXPECT_TRUE(store->SetInt("gold_nuggets", 201)) << "writes go straight to the file again";
  store.reset();
  PreferenceStore again(file);
  EXPECT_EQ(again.GetInt("gold_nuggets"), 201);
  EXPECT_EQ(again.GetString("user_name"), "ana");
}

// A browser copies the store to its own storage after each commit: the listener hears each
// commit that reached the file once, a Transaction's at its end, and none that the disk refused.
TEST(PreferenceStoreWrite, TheCommitListenerHearsEveryCommitThatReachedTheFile) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  FaultyVfs vfs;
  LogCapture log;
  PreferenceStore store(file);
  int commits = 0;
  store.SetCommitListener([&] { ++commits; });
  ASSERT_TRUE(store.SetInt("gold_nuggets", 20));
  EXPECT_EQ(commits, 1);
  {
    PreferenceStore::Transaction purchase(store);
    store.SetInt("gold_nuggets", 0);
    store.SetInt("factory-1", 1);
    EXPECT_EQ(commits, 1);
  }
  EXPECT_EQ(commits, 2);

  vfs.writeError = SQLITE_FULL;
  EXPECT_FALSE(store.SetInt("gold_nuggets", 1));
  EXPECT_FALSE(store.SetInt("gold_nuggets", 2));
  EXPECT_EQ(commits, 2);
  vfs.Heal();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(commits, 3);
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), 2);
}

int64_t SizeOf(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// A phone with only a few hundred KB left: the store itself is a few pages, so the log is what
// must stay small for every write of a run to reach the file.
TEST(PreferenceStoreFullDisk, ARunOnANearlyFullDiskSavesEveryWrite) {
  for (const int64_t freeKb : {600, 200}) {
    SCOPED_TRACE(std::to_string(freeKb) + " KB free");
    TempDir dir;
    const fs::path file = dir / "progress.db";
    FaultyVfs vfs;
    LogCapture log;
    int64_t largestLog = 0;
    {
      PreferenceStore store(file);
      vfs.LimitFreeSpace(freeKb * 1024);
      // A run's worth of gold changes, a purchase now and then.
      for (int gold = 1; gold <= 3000; ++gold) {
        if (gold % 250 == 0) {
          PreferenceStore::Transaction purchase(store);
          store.SetInt("gold_nuggets", gold);
          store.SetInt("coconut-" + std::to_string(gold / 250), 1);
        } else {
          store.SetInt("gold_nuggets", gold);
        }
        largestLog = std::max(largestLog, SizeOf(file.string() + "-wal"));
      }
      EXPECT_FALSE(store.HasUnsavedChanges());
      EXPECT_FALSE(store.saveProblem());
      // Writes this fast outrun the background checkpoint, so the log does reach the end of
      // the disk; each time it is cut back and the write goes through in the same call.
      RecordProperty("log_cut_back_" + std::to_string(freeKb) + "kb_free",
                     std::to_string(store.logsShrunk()));
    }
    RecordProperty("largest_log_bytes_" + std::to_string(freeKb) + "kb_free",
                   std::to_string(largestLog));
    EXPECT_EQ(log.Count("cannot write"), 0) << log.text();
    EXPECT_LE(largestLog, freeKb * 1024);
    EXPECT_EQ(OnDisk(file, "gold_nuggets"), 3000);
    EXPECT_EQ(OnDisk(file, "coconut-12"), 1);
  }
}

// The log grew while something held it (a backup tool reading, another program), and the disk
// filled up meanwhile: once nothing holds it any more, the next try saves without the player
// having to free anything (the log cut back by the retry, or by the background checkpoint that
// got there first).
TEST(PreferenceStoreFullDisk, ARefusedWriteCutsTheLogBackBeforeItTriesAgain) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  FaultyVfs vfs;
  LogCapture log;
  PreferenceStore store(file);
  ASSERT_TRUE(store.SetInt("gold_nuggets", 0));
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM preferences;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  int gold = 0;
  vfs.LimitFreeSpace(400 * 1024);
  while (store.SetInt("gold_nuggets", ++gold) && gold < 100000) {
  }
  ASSERT_TRUE(store.saveProblem()) << "the disk never filled up";
  const int64_t grown = SizeOf(file.string() + "-wal");
  EXPECT_GT(grown, 300 * 1024);
  store.SetInt("gold_nuggets", ++gold);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.saveProblem());
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), gold);
  EXPECT_LT(SizeOf(file.string() + "-wal"), grown / 4);
  for (int more = 0; more < 500; ++more) EXPECT_TRUE(store.SetInt("gold_nuggets", ++gold));
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), gold);
  EXPECT_EQ(log.Count("being saved again"), 1) << log.text();
}

TEST(PreferenceStoreWrite, AStoreLockedByAnotherProgramGetsTheWritesOnceItIsFree) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  PreferenceStore store(file);
  store.SetInt("gold_nuggets", 20);
  LogCapture log;
  WriteLock other(file);
  EXPECT_FALSE(store.SetInt("gold_nuggets", 21));
  EXPECT_FALSE(store.SetInt("gold_nuggets", 22));
  EXPECT_EQ(store.GetInt("gold_nuggets"), 22);
  EXPECT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_NE(log.text().find("locked"), std::string::npos) << log.text();
  other.Release();
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(OnDisk(file, "gold_nuggets"), 22);
}

TEST(PreferenceStoreWrite, WhatCannotBeSavedBeforeTheStoreClosesIsLoggedAsLost) {
  TempDir dir;
  FaultyVfs vfs;
  LogCapture log;
  {
    PreferenceStore store(dir / "progress.db");
    vfs.writeError = SQLITE_FULL;
    store.SetInt("gold_nuggets", 5);
  }
  EXPECT_EQ(log.Count("could not be saved and are lost"), 1) << log.text();
}

// The first start on a full disk: one line, and no half-made (world-readable) files left behind
// for the next start to trip over.
TEST(PreferenceStoreFullDisk, ANewStoreThatCannotBeStartedLeavesNothingBehind) {
  TempDir dir;
  FaultyVfs vfs;
  vfs.writeError = SQLITE_FULL;
  const mode_t previous = umask(022);
  try {
    PreferenceStore store(dir / "progress.db");
    ADD_FAILURE() << "started on a full disk";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("cannot start a new preference store"), std::string::npos) << message;
    EXPECT_NE(message.find("full"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  umask(previous);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
  vfs.Heal();
  PreferenceStore store(dir / "progress.db");
  EXPECT_TRUE(store.SetInt("gold_nuggets", 20));
}

TEST(PreferenceStoreFiles, TheDataDirectoryAndTheStoreAreTheOwnersAlone) {
  TempDir dir;
  const mode_t previous = umask(022);
  const fs::path data = PreferenceStore::DataDirectory("island", dir / "new" / "island");
  {
    PreferenceStore store(data / "progress.db");
    store.SetInt("gold_nuggets", 20);
    for (const char* name : {"progress.db", "progress.db-wal", "progress.db-shm"}) {
      ASSERT_TRUE(fs::exists(data / name)) << name;
      EXPECT_EQ(fs::status(data / name).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << name;
    }
  }
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);

  // A store an older version left readable by everyone is made private too; a folder the player
  // chose keeps the access the player gave it.
  fs::permissions(data / "progress.db", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir / "chosen");
  fs::permissions(dir / "chosen",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(PreferenceStore::DataDirectory("island", dir / "chosen"), dir / "chosen");
  EXPECT_EQ(fs::status(dir / "chosen").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  PreferenceStore store(data / "progress.db");
  EXPECT_EQ(fs::status(data / "progress.db").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  umask(previous);
}

}  // namespace
