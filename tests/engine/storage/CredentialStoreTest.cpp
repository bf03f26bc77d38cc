/*
 * Exercises the file-backed credential store against real files in a temporary directory, then the
 * factory that chooses between the desktop keyring and that file. Most file tests write through
 * one store object and read through a new one on the same directory, so the value has to come from
 * disk and not from memory. Others alter the secrets file or the key file between the two steps,
 * or inspect their modes and raw bytes. The factory test changes an environment variable of the
 * whole process and puts it back at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/FileCredentialStore.h"
#include "engine/storage/SecretServiceCredentialStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::CredentialBackend;
using engine::CredentialStore;
using engine::FileCredentialStore;
using engine::SecretServiceCredentialStore;
using engine::test::ReadFile;
using engine::test::TempDir;
using engine::test::WriteFile;
namespace fs = std::filesystem;

const std::string kSecret = "correct horse battery staple 7d1e";

TEST(FileCredentialStore, RoundTripAcrossInstances) {
  TempDir dir;
  // The explicit length 5 keeps the NUL and the two bytes after it; built from the literal alone,
  // the string would stop at "pa" and the test would not cover embedded NULs.
  const std::string withNul("pa\0ss", 5);
  {
    FileCredentialStore store(dir.path());
    EXPECT_EQ(store.Get("user_password"), std::nullopt);
    EXPECT_TRUE(store.Set("user_password", "first"));
    EXPECT_TRUE(store.Set("user_password", kSecret));
    EXPECT_TRUE(store.Set("other", withNul));
    EXPECT_TRUE(store.Set("empty", ""));
  }
  FileCredentialStore store(dir.path());
  EXPECT_EQ(store.Get("user_password"), kSecret);
  EXPECT_EQ(store.Get("other"), withNul);
  EXPECT_EQ(store.Get("empty"), "");  // stored empty is not missing
  EXPECT_TRUE(store.Delete("other"));
  // Deleting a key that was never stored counts as success, so callers need not check for it
  // first.
  EXPECT_TRUE(store.Delete("never_set"));
  EXPECT_EQ(store.Get("other"), std::nullopt);
  // A third store on the same directory shows that deleting one entry rewrote the file with the
  // others intact.
  EXPECT_EQ(FileCredentialStore(dir.path()).Get("user_password"), kSecret);
}

TEST(FileCredentialStore, FilesAreOwnerOnlyAndHoldNoPlaintext) {
  TempDir dir;
  const mode_t oldMask = umask(0);  // a careless umask must not widen the files
  {
    FileCredentialStore store(dir.path());
    ASSERT_TRUE(store.Set("user_password", kSecret));
  }
  // The mask belongs to the whole process, so it is put back before anything else creates files.
  umask(oldMask);

  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    SCOPED_TRACE(entry.path().string());
    ++files;
    struct stat info {};
    ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions to
    // compare.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string bytes = ReadFile(entry.path());
    EXPECT_EQ(bytes.find(kSecret), std::string::npos);
    EXPECT_EQ(bytes.find("user_password"), std::string::npos);
  }
  EXPECT_EQ(files, 2) << "only the secrets and the key, no temporary files left";
}

// Files an older version (or a copy with a loose mode) left readable by others are made the
// owner's alone when the store opens, before a password is read or sealed with that key.
TEST(FileCredentialStore, LooseFilesAreMadeOwnerOnlyWhenTheStoreOpens) {
  TempDir dir;
  {
    FileCredentialStore store(dir.path());
    ASSERT_TRUE(store.Set("user_password", kSecret));
  }
  for (const char* name : {FileCredentialStore::kFileName, FileCredentialStore::kKeyFileName})
    ASSERT_EQ(chmod((dir / name).c_str(), 0644), 0);
  {
    FileCredentialStore store(dir.path());
    for (const char* name : {FileCredentialStore::kFileName, FileCredentialStore::kKeyFileName}) {
      SCOPED_TRACE(name);
      struct stat info {};
      // Checked before Get is called, so opening alone must have tightened the modes.
      ASSERT_EQ(stat((dir / name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(store.Get("user_password"), kSecret);
  }
}

TEST(FileCredentialStore, EveryWriteUsesAFreshNonce) {
  TempDir dir;
  FileCredentialStore store(dir.path());
  ASSERT_TRUE(store.Set("user_password", kSecret));
  const std::string first = ReadFile(dir / FileCredentialStore::kFileName);
  ASSERT_TRUE(store.Set("user_password", kSecret));
  const std::string second = ReadFile(dir / FileCredentialStore::kFileName);
  // Same key and same value give the same length, so the two files can be compared range by range;
  // bytes 8 to 31 are the ones that must differ between writes.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_NE(first.substr(8, 24), second.substr(8, 24));
  EXPECT_NE(first, second);
}

TEST(FileCredentialStore, DamagedFilesReadAsMissingAndAreKept) {
  const fs::path secrets = FileCredentialStore::kFileName;
  const fs::path key = FileCredentialStore::kKeyFileName;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    // Lines logged by the first Get, and also the number of files set aside: a damaged key gives
    // 2, because the key file and the secrets it can no longer open are both kept.
    int logLines;
  };
  const Case cases[] = {
      {"truncated", [&](const fs::path& d) { fs::resize_file(d / secrets, 20); }, 1},
      {"emptied", [&](const fs::path& d) { fs::resize_file(d / secrets, 0); }, 1},
      {"one byte flipped",
       [&](const fs::path& d) {
         std::string bytes = ReadFile(d / secrets);
         // Flips one bit near the end and leaves the size alone, so a length check could not
         // notice the damage.
         bytes[bytes.size() - 3] ^= 0x01;
         WriteFile(d / secrets, bytes);
       },
       1},
      {"not ours", [&](const fs::path& d) { WriteFile(d / secrets, "user_password=hunter2\n"); },
       1},
      {"key replaced", [&](const fs::path& d) { WriteFile(d / key, std::string(32, 'k')); }, 1},
      {"key lost", [&](const fs::path& d) { fs::remove(d / key); }, 1},
      {"key damaged", [&](const fs::path& d) { WriteFile(d / key, "short"); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(FileCredentialStore(dir.path()).Set("user_password", kSecret));
    c.damage(dir.path());

    // Opened before the capture starts, so the lines counted below are those that Get itself
    // writes.
    FileCredentialStore store(dir.path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.Get("user_password"), std::nullopt);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.logLines) << log;
    EXPECT_EQ(log.find(kSecret), std::string::npos);
    EXPECT_NE(log.find(".corrupt-"), std::string::npos) << log;

    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      // The comparison adds 1 for each file whose name carries the marker and 0 for the rest.
      kept += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(kept, c.logLines);

    // A new secret can be stored and read back afterwards, with nothing more logged.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.Set("user_password", "new"));
    // Read through a new store, so the secret and the key it was sealed with must both have
    // reached the disk.
    EXPECT_EQ(FileCredentialStore(dir.path()).Get("user_password"), "new");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// The keyring's library is opened at run time, not linked: every function the store calls must
// be found in it (a misspelt or missing one would leave every desktop on the file store).
TEST(CredentialStore, TheKeyringLibraryOpensWithEveryFunctionTheStoreCalls) {
  EXPECT_TRUE(SecretServiceCredentialStore::LibraryFound());
}

// Without a session bus (a headless machine, CI) the factory must not wait for one.
TEST(CredentialStore, FallsBackToTheFileWithoutASecretService) {
  TempDir dir;
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because setenv and unsetenv may invalidate the pointer getenv returned; an empty
  // optional records that the variable was unset, which differs from set but empty.
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;

  // Three ways to have no bus: no address at all, a transport that cannot connect, and a socket
  // path inside the temporary directory where nothing listens.
  const std::optional<std::string> addresses[] = {
      std::nullopt, std::string("disabled:"),
      std::string("unix:path=") + (dir / "no-bus-here").string()};
  for (const auto& address : addresses) {
    SCOPED_TRACE(address.value_or("unset"));
    if (address) {
      setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    auto store = CredentialStore::Open(dir.path(), "island-test");
    EXPECT_EQ(store->backendName(), "encrypted file");
    EXPECT_TRUE(store->Set("user_password", kSecret));
    EXPECT_EQ(store->Get("user_password"), kSecret);
  }
  // Here the file backend is requested outright instead of being reached by fallback.
  EXPECT_EQ(
      CredentialStore::Open(dir.path(), "island-test", CredentialBackend::kFile)->backendName(),
      "encrypted file");

  // Later tests in this process must see the environment as it was, including the variable being
  // absent.
  if (restore) {
    setenv("DBUS_SESSION_BUS_ADDRESS", restore->c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace
