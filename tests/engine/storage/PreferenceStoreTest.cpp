/*
 * Checks a key-value store kept in a file, and how its data folder is chosen. The storage tests
 * write through one store object, then read back through the same object, a reopened one or one
 * opened on a copied file, so what is still held in memory is told apart from what reached the
 * disk. Block scopes matter here: closing one ends a store or a transaction before the next step
 * looks at the file. The folder tests change process-wide environment variables, so they run under
 * a fixture that puts them back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::PreferenceStore;
using engine::test::TempDir;
using engine::test::WriteFile;

TEST(PreferenceStore, ValuesSurviveReopen) {
  TempDir dir;
  const auto file = dir / "progress.db";
  // The explicit length 3 keeps the zero byte and the b after it; built from the literal alone,
  // the string would stop at "a".
  const std::string withNul("a\0b", 3);
  {
    PreferenceStore store(file);
    EXPECT_FALSE(store.recoveryNotice());
    EXPECT_TRUE(store.SetInt("gold_nuggets", 20));
    EXPECT_TRUE(store.SetInt("most", INT_MAX));
    EXPECT_TRUE(store.SetInt("least", INT_MIN));
    EXPECT_TRUE(store.SetInt("-3", 1));  // an island spot's key
    EXPECT_TRUE(store.SetInt("", 7));
    EXPECT_TRUE(store.SetString("user_name", "Kaimana Ōkalani"));
    EXPECT_TRUE(store.SetString("user_pseudo", ""));
    EXPECT_TRUE(store.SetString("binary", withNul));
  }
  // The first store was destroyed at the end of the block above, so these reads can only be
  // answered from the file.
  PreferenceStore store(file);
  EXPECT_FALSE(store.recoveryNotice());
  EXPECT_EQ(store.GetInt("gold_nuggets"), 20);
  EXPECT_EQ(store.GetInt("most"), INT_MAX);
  EXPECT_EQ(store.GetInt("least"), INT_MIN);
  EXPECT_EQ(store.GetInt("-3"), 1);
  EXPECT_EQ(store.GetInt(""), 7);
  EXPECT_EQ(store.GetString("user_name"), "Kaimana Ōkalani");
  // An empty string is a stored value, not a missing key: HasKey is true and the default "unset"
  // is not returned.
  EXPECT_TRUE(store.HasKey("user_pseudo"));
  EXPECT_EQ(store.GetString("user_pseudo", "unset"), "");
  EXPECT_EQ(store.GetString("binary"), withNul);
}

// A key holds one type at a time; reading it as the other type gives the caller's default.
TEST(PreferenceStore, ReadsOfTheOtherTypeGiveTheDefault) {
  TempDir dir;
  PreferenceStore store(dir / "progress.db");
  ASSERT_TRUE(store.SetInt("games_played", 3));
  ASSERT_TRUE(store.SetString("user_name", "ana"));

  // asInt and asString are the results expected when the caller's defaults are -1 and "fallback",
  // so a default showing up means that the key has no value of that type.
  struct Case {
    const char* key;
    bool has;
    int asInt;
    const char* asString;
  };
  const Case cases[] = {
      {"games_played", true, 3, "fallback"},
      {"user_name", true, -1, "ana"},
      {"never_written", false, -1, "fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.HasKey(c.key), c.has);
    EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store.GetString(c.key, "fallback"), c.asString);
  }

  // Writing the other type replaces the value and its type.
  ASSERT_TRUE(store.SetString("games_played", "many"));
  EXPECT_EQ(store.GetInt("games_played", -1), -1);
  EXPECT_EQ(store.GetString("games_played"), "many");
  ASSERT_TRUE(store.SetInt("user_name", 5));
  EXPECT_EQ(store.GetInt("user_name", -1), 5);
  EXPECT_EQ(store.GetString("user_name", "fallback"), "fallback");
}

TEST(PreferenceStore, DeleteKeyAndDeleteAllAreKept) {
  TempDir dir;
  const auto file = dir / "progress.db";
  {
    PreferenceStore store(file);
    store.SetInt("factory-2", 1);
    store.SetInt("coconut-0", 1);
    store.SetString("user_password", "old");
    EXPECT_TRUE(store.DeleteKey("user_password"));
    // Deleting a key that was never there counts as success.
    EXPECT_TRUE(store.DeleteKey("never_written"));
    EXPECT_TRUE(store.DeleteKey("coconut-0"));
  }
  {
    // This second opening shows that the single deletes reached the file; the third one below
    // shows the same for the wipe and for the write that followed it.
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("user_password"));
    EXPECT_FALSE(store.HasKey("coconut-0"));
    EXPECT_TRUE(store.HasKey("factory-2"));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("factory-2"));
    store.SetInt("gold_nuggets", 0);  // the store still takes writes after a wipe
  }
  PreferenceStore store(file);
  EXPECT_FALSE(store.HasKey("factory-2"));
  EXPECT_TRUE(store.HasKey("gold_nuggets"));
}

// Keys come from outside (user ids in avatar keys); they must stay data.
TEST(PreferenceStore, KeysThatLookLikeSqlAreJustKeys) {
  TempDir dir;
  PreferenceStore store(dir / "progress.db");
  store.SetInt("gold_nuggets", 50);
  // The quote and bracket would end a quoted value if the key were pasted into a statement, and
  // the DELETE would then run. The gold_nuggets check at the end would notice the lost row.
  const std::string key = "user_avatar_x'); DELETE FROM preferences; --";
  ASSERT_TRUE(store.SetString(key, "parrot"));
  ASSERT_TRUE(store.SetString("user_avatar_%", "crab"));
  EXPECT_EQ(store.GetString(key), "parrot");
  // Lookup is by exact key. Were the stored "user_avatar_%" treated as a LIKE pattern, its % would
  // match nothing at all and this shorter key would be found.
  EXPECT_FALSE(store.HasKey("user_avatar_"));
  EXPECT_EQ(store.GetInt("gold_nuggets"), 50);
}

// After Save the main file alone holds everything: copied without its log, it still reads.
TEST(PreferenceStore, SaveLeavesEverythingInTheMainFile) {
  TempDir dir;
  TempDir copy;
  // This store stays open while the file is copied, so the copy depends on Save and not on any
  // work done at closing.
  PreferenceStore store(dir / "progress.db");
  store.SetInt("gold_nuggets", 1234);
  store.SetString("user_name", "ana");
  ASSERT_TRUE(store.Save());
  std::filesystem::copy_file(dir / "progress.db", copy / "progress.db");

  PreferenceStore copied(copy / "progress.db");
  EXPECT_FALSE(copied.recoveryNotice());
  EXPECT_EQ(copied.GetInt("gold_nuggets"), 1234);
  EXPECT_EQ(copied.GetString("user_name"), "ana");
}

// The browser keeps the store with a rollback journal and copies the folder to IndexedDB
// between commits: each commit must be in the file alone, with no log beside it.
TEST(PreferenceStore, RollbackJournalKeepsEveryCommitInTheFileAlone) {
  TempDir dir;
  const auto file = dir / "progress.db";
  {
    // Written first with a log, as a desktop store would be: switching folds the log in.
    PreferenceStore store(file, PreferenceStore::Journal::kWriteAheadLog);
    store.SetInt("gold_nuggets", 7);
  }
  PreferenceStore store(file, PreferenceStore::Journal::kRollback);
  EXPECT_FALSE(store.recoveryNotice());
  EXPECT_EQ(store.GetInt("gold_nuggets"), 7);
  for (int gold : {8, 9, 10}) {
    {
      // The transaction has no explicit commit: it ends with this inner block, and the checks
      // after the block expect both writes to be in the file by then.
      PreferenceStore::Transaction purchase(store);
      store.SetInt("gold_nuggets", gold);
      // Ties the second value to the first, 8 with 80 and 9 with 90, so a copy holding only half
      // of a commit fails one of the two reads.
      store.SetInt("spot_1", gold * 10);
    }
    for (const char* companion : {"progress.db-wal", "progress.db-shm"})
      EXPECT_FALSE(std::filesystem::exists(dir / companion)) << companion << " after " << gold;
    // A new folder for each pass, because copy_file reports an error when the target already
    // exists.
    TempDir copy;
    std::filesystem::copy_file(file, copy / "progress.db");
    PreferenceStore copied(copy / "progress.db", PreferenceStore::Journal::kRollback);
    EXPECT_FALSE(copied.recoveryNotice());
    EXPECT_EQ(copied.GetInt("gold_nuggets"), gold);
    EXPECT_EQ(copied.GetInt("spot_1"), gold * 10);
  }
}

// Saves both variables before each test and restores them afterwards, so that a test can point
// them into root_ without affecting later tests in the process.
class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied because the pointer from getenv may not survive a later setenv. An
      // unset variable is kept as nullopt, distinct from one set to an empty string.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // nullopt removes the variable, while "" sets it to empty; the cases below need both.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  TempDir root_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectoryTest, ResolvesOverrideThenXdgThenHome) {
  const std::string root = root_.path().string();
  struct Case {
    const char* name;
    std::string overrideDir;
    std::optional<std::string> xdg;
    std::string expected;
  };
  // The name "reef" is appended under XDG and HOME, but an override is used exactly as given. An
  // unset, empty or relative XDG value falls back to HOME.
  const Case cases[] = {
      {"override wins over XDG", root + "/flag/dir", root + "/xdg", root + "/flag/dir"},
      {"XDG set", "", root + "/xdg", root + "/xdg/reef"},
      {"XDG unset", "", std::nullopt, root + "/home/.local/share/reef"},
      {"XDG empty", "", "", root + "/home/.local/share/reef"},
      {"XDG relative is ignored", "", "relative/xdg", root + "/home/.local/share/reef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", root + "/home");
    const std::filesystem::path dir = PreferenceStore::DataDirectory("reef", c.overrideDir);
    EXPECT_EQ(dir, std::filesystem::path(c.expected));
    // The call must also create the folder, including missing parents such as flag in flag/dir.
    EXPECT_TRUE(std::filesystem::is_directory(dir));
  }
}

TEST_F(DataDirectoryTest, ADirectoryThatCannotBeMadeIsAnError) {
  // A regular file blocks the path in two ways: as the requested folder itself, and as the parent
  // of one.
  WriteFile(root_ / "taken", "a file, not a folder");
  EXPECT_THROW(PreferenceStore::DataDirectory("reef", root_ / "taken"), std::runtime_error);
  EXPECT_THROW(PreferenceStore::DataDirectory("reef", root_ / "taken" / "below"),
               std::runtime_error);
}

}  // namespace
