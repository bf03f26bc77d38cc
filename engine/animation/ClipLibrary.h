#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

class Skeleton;

/// Every animation clip of a rig, by name. Loaded once at start-up from the clip files in
/// the assets; animator states name the clip they play.
class ClipLibrary {
 public:
  /// Reads every "*.json" file of `directory` as a clip for `skeleton`, named after the file
  /// (in name order). Throws std::runtime_error with a one-line message naming the file and
  /// the key at fault: a clip that does not load is a broken asset, never silently skipped.
  void LoadDirectory(const std::filesystem::path& directory, const Skeleton& skeleton);
  /// Reads one clip file (named after its stem); throws as LoadDirectory.
  void LoadFile(const std::filesystem::path& file, const Skeleton& skeleton);
  /// Adds a clip; throws std::invalid_argument when one of that name is already there.
  void Add(AnimationClip clip);

  /// Index of the named clip, or -1.
  int Find(std::string_view name) const;
  /// A clip by index (from Find).
  const AnimationClip& clip(int index) const { return clips_[size_t(index)]; }
  /// Number of clips.
  size_t size() const { return clips_.size(); }

 private:
  std::vector<AnimationClip> clips_;
};

}  // namespace engine
