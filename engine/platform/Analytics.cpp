#include "engine/platform/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

Analytics::Analytics(fs::path dataDirectory, const WallClock& clock)
    : directory_(std::move(dataDirectory)), path_(directory_ / kFileName), clock_(clock) {}

std::string Analytics::FormatTime(int64_t ms) {
  // Floor division, so instants before 1970 still round down to their second.
  int64_t seconds = ms / 1000;
  if (ms % 1000 < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

bool Analytics::GameStarted(std::string* error) {
  nlohmann::ordered_json event;
  event["event"] = "game_started";
  event["time"] = FormatTime(clock_.NowMs());
  if (!Append(event.dump(), error)) return false;
  ++events_;
  return true;
}

bool Analytics::Append(const std::string& line, std::string* error) {
  auto fail = [&](const std::string& what) {
    const std::string text =
        "analytics: " + what + " " + path_.string() + ": " + std::strerror(errno);
    // Callers go on without the event; the log hears of it once, not at every event.
    if (!errorReported_) LogWarning(text + " (events are not recorded)");
    errorReported_ = true;
    if (error) *error = text;
    return false;
  };
  std::error_code ec;
  if (!fs::exists(directory_, ec)) {
    fs::create_directories(directory_, ec);
    fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  // The player's own record: readable by the player only, also when an older version made it.
  const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot open");
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') text += '\n';
  }
  text += line;
  text += '\n';
  // One write with O_APPEND: the line lands whole at the end even if another writer appends.
  const ssize_t written = ::write(fd, text.data(), text.size());
  const bool ok = written == static_cast<ssize_t>(text.size());
  const int writeErrno = errno;
  ::close(fd);
  if (!ok) {
    errno = written < 0 ? writeErrno : ENOSPC;
    return fail("cannot write");
  }
  return true;
}

}  // namespace engine
