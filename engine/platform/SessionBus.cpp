#include "engine/platform/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace engine {

bool MarkMissingSessionBus() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return false;
  // Without an address, D-Bus first looks for the per-user bus a desktop session runs.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    const std::string socket = std::string(runtime) + "/bus";
    if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return false;
  }
  return setenv("DBUS_SESSION_BUS_ADDRESS", std::string(kNoSessionBus).c_str(), 1) == 0;
#else
  return false;
#endif
}

}  // namespace engine
