#pragma once

#include <ctime>
#include <filesystem>
#include <span>
#include <string_view>

namespace engine {

/// Moves a damaged file out of the way, keeping it next to where it was, so that a fresh one can
/// be started without losing or overwriting anything the player had.
class FileQuarantine {
 public:
  /// Renames `file` to "<file>.corrupt-YYYYMMDD-HHMMSS" (local time `when`), adding "-1", "-2", ...
  /// when that name is taken, and moves each existing companion "<file><suffix>" (e.g. "-wal") to
  /// the same new name plus its suffix. Never replaces an existing file. Returns the new path of
  /// `file`. Throws std::system_error when a file cannot be moved.
  static std::filesystem::path MoveAside(const std::filesystem::path& file,
                                         std::span<const std::string_view> companionSuffixes = {},
                                         std::time_t when = std::time(nullptr));
};

}  // namespace engine
