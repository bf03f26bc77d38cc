// With no session bus to reach, the program says so in the environment, so that D-Bus never
// forks a launcher at start; a bus that is there is left to be found.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/platform/SessionBus.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// Sets (or, with nullopt, removes) a variable for the scope, restoring what was there.
class EnvScope {
 public:
  EnvScope(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~EnvScope() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SessionBusTest, OnlyABusThatCannotBeReachedIsMarkedMissing) {
  test::TempDir dir;
  const std::string withBus = (dir / "with").string(), without = (dir / "without").string();
  std::filesystem::create_directories(withBus);
  std::filesystem::create_directories(without);
  // A per-user bus socket, as a desktop session has one; a plain file named "bus" is not one.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string socketPath = withBus + "/bus";
  ASSERT_LT(socketPath.size(), sizeof(addr.sun_path));
  std::strcpy(addr.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  { std::ofstream(without + "/bus") << "not a socket"; }

  struct Case {
    const char* what;
    std::optional<std::string> address, runtimeDir;
    std::string after;  // DBUS_SESSION_BUS_ADDRESS afterwards
  };
  const Case cases[] = {
      {"an address given", "unix:path=/run/user/1000/bus", std::nullopt,
       "unix:path=/run/user/1000/bus"},
      {"no address, no runtime directory", std::nullopt, std::nullopt, "disabled:"},
      {"an empty address", "", without, "disabled:"},
      {"no address, a runtime directory without a bus", std::nullopt, without, "disabled:"},
      {"no address, the user's bus socket", std::nullopt, withBus, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnvScope address("DBUS_SESSION_BUS_ADDRESS", c.address);
    EnvScope runtime("XDG_RUNTIME_DIR", c.runtimeDir);
    EXPECT_EQ(MarkMissingSessionBus(), c.after == "disabled:");
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(now ? std::string(now) : std::string(), c.after);
  }
  close(fd);
}

}  // namespace
}  // namespace engine
