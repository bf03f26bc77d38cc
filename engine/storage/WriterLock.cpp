#include "engine/storage/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

// The lock file's only job is to be locked; it holds the holder's process id, for the message
// another copy shows.
class FileWriterLock final : public WriterLock {
 public:
  explicit FileWriterLock(int fd) : fd_(fd) {}
  ~FileWriterLock() override { ::close(fd_); }  // closing drops the lock

 private:
  int fd_;
};

std::string ReadHolder(int fd) {
  char buffer[32] = {};
  const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (got <= 0) return {};
  std::string pid;
  for (ssize_t i = 0; i < got && buffer[i] >= '0' && buffer[i] <= '9'; ++i) pid += buffer[i];
  return pid;
}

}  // namespace

std::string WriterLock::OpenElsewhere(const std::filesystem::path& dataDir,
                                      const std::string& holder) {
  return "the game is open elsewhere: another copy" +
         (holder.empty() ? std::string() : " (process " + holder + ")") + " is using " +
         dataDir.string() + "; close it, then start the game again";
}

std::unique_ptr<WriterLock> WriterLock::Acquire(const std::filesystem::path& dataDir) {
  const std::filesystem::path file = dataDir / kFileName;
  // Not O_TRUNC: the file of a copy that holds the lock must keep saying who it is.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw std::runtime_error("cannot use the data folder " + dataDir.string() + ": " +
                             file.filename().string() + ": " + std::strerror(errno));
  }
  // flock belongs to the open file, not the process: a second opening in the same process
  // (a test's second device) is refused as another program's would be.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const std::string holder = ReadHolder(fd);
    ::close(fd);
    if (error == EWOULDBLOCK) throw StoreInUseError(OpenElsewhere(dataDir, holder), holder);
    throw std::runtime_error("cannot lock the data folder " + dataDir.string() + ": " +
                             std::strerror(error));
  }
  ::fchmod(fd, 0600);
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    // Only for the message another copy shows; a full disk costs nothing more than that.
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::make_unique<FileWriterLock>(fd);
}

}  // namespace engine
