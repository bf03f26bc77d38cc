#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::PreferenceStore;
using engine::test::TempDir;

// Write number i of the stream; the same i always does the same thing, so a write that a
// killed writer may or may not have finished can simply be done again.
bool DoWrite(PreferenceStore& store, int i) {
  switch (i % 4) {
    case 0:
      return store.SetInt("gold_nuggets", i);
    case 1:
      return store.SetInt("spot-" + std::to_string(i), 1);
    case 2:
      return store.SetString("user_name", "name-" + std::to_string(i));
    default:
      return store.DeleteKey("spot-" + std::to_string(i - 2));
  }
}

// The writer: opens the store and writes forever, telling the parent about each write only
// once the call has returned.
[[noreturn]] void Writer(const std::filesystem::path& file, int first, int reportFd) {
  try {
    PreferenceStore store(file);
    for (int i = first;; ++i) {
      if (!DoWrite(store, i)) _exit(3);
      if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
  } catch (...) {
    _exit(2);
  }
}

std::string IntegrityCheck(const std::filesystem::path& file) {
  // Opened the way the game opens it: a store killed mid-write leaves a log that only a
  // writer may fold back in.
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    result = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      result = std::string("cannot check: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

TEST(PreferenceStoreCrash, AKilledWriterLosesNoReportedWrite) {
  TempDir dir;
  const auto file = dir / "progress.db";
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> delayUs(0, 40000);

  int next = 0;                   // first write of the next round
  int lastGold = -1;              // last reported gold write, -1 before any
  int lastName = -1;              // last reported name write
  std::vector<signed char> spot;  // per write number: spot key should exist (1) or be gone (0)
  long reported = 0;

  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Writer(file, next, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "writer stopped by itself, exit code " << WEXITSTATUS(status);

    int i = 0;
    int last = next - 1;
    while (read(fds[0], &i, sizeof i) == sizeof i) {
      ASSERT_EQ(i, last + 1);
      last = i;
      ++reported;
      if (spot.size() <= static_cast<size_t>(i)) spot.resize(i + 1, -1);
      switch (i % 4) {
        case 0:
          lastGold = i;
          break;
        case 1:
          spot[i] = 1;
          break;
        case 2:
          lastName = i;
          break;
        default:
          spot[i - 2] = 0;
          break;
      }
    }
    close(fds[0]);
    // The write after the last reported one may or may not have landed.
    const int inFlight = last + 1;

    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(reported, 0) << "writes were reported but the store file is gone";
      continue;  // killed before the store was even created
    }
    ASSERT_EQ(IntegrityCheck(file), "ok");
    PreferenceStore store(file);
    ASSERT_FALSE(store.recoveryNotice()) << *store.recoveryNotice();
    if (lastGold >= 0) {
      const int gold = store.GetInt("gold_nuggets", -1);
      EXPECT_TRUE(gold == lastGold || (inFlight % 4 == 0 && gold == inFlight)) << gold;
    }
    if (lastName >= 0) {
      const std::string name = store.GetString("user_name");
      EXPECT_TRUE(name == "name-" + std::to_string(lastName) ||
                  (inFlight % 4 == 2 && name == "name-" + std::to_string(inFlight)))
          << name;
    }
    for (size_t s = 0; s < spot.size(); ++s) {
      if (spot[s] < 0) continue;
      const bool deletionInFlight = inFlight % 4 == 3 && static_cast<size_t>(inFlight - 2) == s;
      if (deletionInFlight) continue;
      ASSERT_EQ(store.HasKey("spot-" + std::to_string(s)), spot[s] == 1) << "spot " << s;
    }
    next = inFlight;
  }

  // Enough writes got through to mean something, and the store never needed a recovery.
  EXPECT_GT(reported, 1000);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
  }
  std::printf("%ld reported writes over 30 kills\n", reported);
}

}  // namespace
