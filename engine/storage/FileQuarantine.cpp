#include "engine/storage/FileQuarantine.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace engine {
namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Renames without ever replacing `to`. RENAME_NOREPLACE makes that atomic; a file system that
// lacks it gets a check first, which is enough for a file only this program writes.
// (The browser's file system has no renameat2 at all, and only this program in it.)
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot move " + from.string() + " to " + to.string());
  }
#endif
  if (Exists(to)) return false;
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot move " + from.string() + " to " + to.string());
  }
  return true;
}

}  // namespace

std::filesystem::path FileQuarantine::MoveAside(const std::filesystem::path& file,
                                                std::span<const std::string_view> companionSuffixes,
                                                std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = file.string() + ".corrupt-" + stamp;

  for (int attempt = 0; attempt < 10000; ++attempt) {
    const std::string base = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    // A name is free only when the main file and every companion name are free, so a kept
    // file never ends up beside another one's journal.
    bool taken = Exists(base);
    for (std::string_view suffix : companionSuffixes) {
      taken = taken || Exists(base + std::string(suffix));
    }
    if (taken) continue;
    if (!RenameNoReplace(file, base)) continue;  // somebody took the name just now
    for (std::string_view suffix : companionSuffixes) {
      const std::filesystem::path companion = file.string() + std::string(suffix);
      if (!Exists(companion)) continue;
      const std::filesystem::path target = base + std::string(suffix);
      if (!RenameNoReplace(companion, target)) {
        throw std::system_error(EEXIST, std::generic_category(),
                                "cannot move " + companion.string() + " to " + target.string());
      }
    }
    return base;
  }
  throw std::system_error(EEXIST, std::generic_category(),
                          "no free name to move " + file.string() + " aside");
}

}  // namespace engine
