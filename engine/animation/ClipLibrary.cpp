/*
 * Collects clips in one vector and finds them by a linear search on their names. LoadDirectory
 * passes files to LoadFile, which parses them and hands the result to Add, where a repeated name
 * is refused. Clips are only appended, so an index from Find stays valid as more are loaded.
 */
#include "engine/animation/ClipLibrary.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace engine {

void ClipLibrary::LoadDirectory(const std::filesystem::path& directory, const Skeleton& skeleton) {
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec))
    throw std::runtime_error("clip folder " + directory.string() + " does not exist");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  if (ec)
    throw std::runtime_error("cannot list clip folder " + directory.string() + ": " + ec.message());
  // Directory iteration order is unspecified; sorting keeps clip indices, and which bad file is
  // reported first, the same between runs.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) LoadFile(file, skeleton);
}

void ClipLibrary::LoadFile(const std::filesystem::path& file, const Skeleton& skeleton) {
  const std::string source = "clip " + file.string();
  std::ifstream in(file);
  if (!in) throw std::runtime_error(source + ": cannot be read");
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(source + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
  }
  // Covers Add as well as Parse, so a duplicate name also reaches the caller as a runtime_error.
  try {
    Add(AnimationClip::Parse(json, skeleton, file.stem().string(), source));
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(e.what());
  }
}

void ClipLibrary::Add(AnimationClip clip) {
  if (Find(clip.name()) >= 0)
    throw std::invalid_argument("clip \"" + clip.name() + "\" is loaded twice");
  // Growing the vector can move the clips, so references obtained from clip() must not be kept
  // across an Add.
  clips_.push_back(std::move(clip));
}

int ClipLibrary::Find(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name() == name) return int(i);
  return -1;
}

}  // namespace engine
