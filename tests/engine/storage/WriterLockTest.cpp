// One writer per data folder: a second copy of the game is refused in one line that names the
// holder, and the lock goes with the copy that holds it, however that copy ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/storage/WriterLock.h"
#include "tests/support/TempDir.h"

namespace {

using engine::StoreInUseError;
using engine::WriterLock;
using engine::test::TempDir;

TEST(WriterLock, ASecondCopyIsToldTheGameIsOpenElsewhereUntilTheFirstLetsGo) {
  TempDir dir;
  auto first = WriterLock::Acquire(dir.path());
  ASSERT_NE(first, nullptr);
  try {
    WriterLock::Acquire(dir.path());
    ADD_FAILURE() << "a second writer got the folder";
  } catch (const StoreInUseError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find("the game is open elsewhere"), std::string::npos) << message;
    EXPECT_NE(message.find("process " + std::to_string(getpid())), std::string::npos) << message;
    EXPECT_NE(message.find(dir.path().string()), std::string::npos) << message;
  }
  first.reset();
  EXPECT_NE(WriterLock::Acquire(dir.path()), nullptr) << "released when its holder ends";

  struct stat info {};
  ASSERT_EQ(stat((dir / WriterLock::kFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A copy that is killed (no destructor, no clean exit) still leaves the folder to the next.
TEST(WriterLock, ACopyThatIsKilledReleasesTheFolder) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = WriterLock::Acquire(dir.path());
    const char ok = lock ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char got = 0;
  ASSERT_EQ(read(ready[0], &got, 1), 1);
  ASSERT_EQ(got, 'y');
  EXPECT_THROW(WriterLock::Acquire(dir.path()), StoreInUseError);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_NE(WriterLock::Acquire(dir.path()), nullptr);
  close(ready[0]);
  close(ready[1]);
}

TEST(WriterLock, AFolderTheGameCannotWriteIsAnErrorOfItsOwn) {
  TempDir dir;
  const std::filesystem::path missing = dir / "not-there";
  try {
    WriterLock::Acquire(missing);
    ADD_FAILURE() << "locked a folder that does not exist";
  } catch (const StoreInUseError&) {
    ADD_FAILURE() << "a missing folder is not another copy";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

}  // namespace
