/*
 * Resolves resource names to text, single pictures and picture sets, keeping each outcome in a map
 * keyed by name. A load looks in its map first, then checks the name, reads the file and stores
 * the result, so a failure is answered from the cache with its error. LoadImageSet shares pictures
 * with LoadImage through images_, and RegisterImage drops the cached entries that a new picture
 * would make stale.
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/platform/ImageDecoder.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Reads a whole file; false with a reason when it is missing or unreadable.
bool ReadFile(const fs::path& file, std::string& bytes, std::string& error) {
  std::error_code ec;
  // With an error_code this returns false instead of throwing when the path cannot be examined; a
  // directory is turned away here too.
  if (!fs::is_regular_file(file, ec)) {
    error = file.string() + " not found";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be opened";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = file.string() + " cannot be read";
    return false;
  }
  return true;
}

std::string Quoted(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, compare
    // below 0x20 and turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20) {
      q += '?';  // keep the message on one line
    } else {
      q += c;
    }
  }
  return q + "\"";
}

void SetError(std::string* out, const std::string& message) {
  if (out) *out = message;
}

}  // namespace

Resources::Resources(fs::path assetsDirectory) : root_(std::move(assetsDirectory)) {}

bool Resources::IsValidName(std::string_view name, std::string* error) {
  auto reject = [&](const char* why) {
    SetError(error, "resource name " + Quoted(name) + " rejected: " + why);
    return false;
  };
  if (name.empty()) return reject("empty");
  if (name.find('\0') != std::string_view::npos) return reject("contains a NUL character");
  if (name.front() == '/') return reject("absolute path");
  if (name.find('\\') != std::string_view::npos) return reject("contains a backslash");
  // Two dots are refused anywhere, not just as a whole part, so "a..b" fails as well.
  if (name.find("..") != std::string_view::npos) return reject("contains \"..\"");
  size_t start = 0;
  // The <= lets the loop see the part after a trailing slash: in "Faces/" the slash at 5 moves
  // start to 6, the size, and the empty part there is rejected. For "Faces" start becomes 6, past
  // the size of 5, and the loop ends.
  while (start <= name.size()) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty()) return reject("empty path part");
    if (part == ".") return reject("contains a \".\" part");
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> Resources::LoadText(std::string_view name, std::string* error) {
  if (auto it = texts_.find(name); it != texts_.end()) {
    if (!it->second.text) SetError(error, it->second.error);
    return it->second.text;
  }
  CachedText entry;
  // A rejected name leaves its reason in the entry and is cached just like a missing file.
  if (IsValidName(name, &entry.error)) {
    std::string bytes, why;
    if (ReadFile(root_ / "text" / (std::string(name) + ".txt"), bytes, why)) {
      entry.text = std::move(bytes);
    } else {
      entry.error = "text " + Quoted(name) + ": " + why;
    }
  }
  // The error is handed out before the entry is moved into the map, which would empty it.
  if (!entry.text) SetError(error, entry.error);
  auto [it, inserted] = texts_.emplace(std::string(name), std::move(entry));
  return it->second.text;
}

std::shared_ptr<const PixelBuffer> Resources::ReadImageFile(const fs::path& file,
                                                            std::string_view name,
                                                            std::string& error) const {
  std::string bytes, why;
  if (!ReadFile(file, bytes, why)) {
    error = "image " + Quoted(name) + ": " + why;
    return nullptr;
  }
  auto image = std::make_shared<PixelBuffer>();
  if (!ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *image,
                            &why)) {
    error = "image " + Quoted(name) + ": " + file.string() + " is " + why;
    return nullptr;
  }
  // The buffer can still be changed here; once returned it is shared as const by the caches and
  // the callers.
  image->name = file.stem().string();
  image->resource = std::string(name);
  return image;
}

std::shared_ptr<const PixelBuffer> Resources::LoadImage(std::string_view name, std::string* error) {
  if (auto it = registered_.find(name); it != registered_.end()) return it->second;
  if (auto it = images_.find(name); it != images_.end()) {
    if (!it->second.image) SetError(error, it->second.error);
    return it->second.image;
  }
  CachedImage entry;
  if (IsValidName(name, &entry.error)) {
    entry.image = ReadImageFile(root_ / "images" / (std::string(name) + ".png"), name, entry.error);
  }
  if (!entry.image) SetError(error, entry.error);
  auto [it, inserted] = images_.emplace(std::string(name), std::move(entry));
  return it->second.image;
}

std::vector<std::shared_ptr<const PixelBuffer>> Resources::LoadImageSet(std::string_view name,
                                                                        std::string* error) {
  if (auto it = sets_.find(name); it != sets_.end()) {
    if (!it->second.error.empty()) SetError(error, it->second.error);
    return it->second.images;
  }
  CachedSet entry;
  if (IsValidName(name, &entry.error)) {
    // File stem -> picture; registered pictures replace files of the same name.
    std::map<std::string, std::shared_ptr<const PixelBuffer>> byName;
    const fs::path dir = root_ / "images" / std::string(name);
    std::error_code ec;
    std::vector<fs::path> files;
    // ec is tested before the iterator, so a missing directory ends the loop at once and gives an
    // empty set with no error.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      if (it->path().extension() == ".png" && it->is_regular_file(typeError))
        files.push_back(it->path());
    }
    int unreadable = 0;
    for (const fs::path& file : files) {
      const std::string stem = file.stem().string();
      const std::string member = std::string(name) + "/" + stem;
      std::string why;
      std::shared_ptr<const PixelBuffer> image;
      // A picture already loaded on its own is shared with the set, and a remembered failure
      // counts as unreadable without another read.
      if (auto cached = images_.find(member); cached != images_.end()) {
        image = cached->second.image;
        why = cached->second.error;
      } else {
        image = ReadImageFile(file, member, why);
      }
      if (image) {
        byName[stem] = image;
        // Storing the picture makes a later LoadImage of this member return the same object. A
        // failure is not stored here, so LoadImage would try the file itself.
        images_[member] = {image, {}};
      } else if (++unreadable == 1) {
        entry.error = why;
      }
    }
    // Only the first failure's reason is kept and the rest are counted: three bad files end in
    // "(and 2 more unreadable)".
    if (unreadable > 1)
      entry.error += " (and " + std::to_string(unreadable - 1) + " more unreadable)";
    const std::string prefix = std::string(name) + "/";
    for (const auto& [resource, image] : registered_) {
      // Takes direct members only: for the set "Faces", "Faces/happy" matches but "Faces/old/sad"
      // does not, because of its second slash.
      if (resource.size() > prefix.size() && resource.compare(0, prefix.size(), prefix) == 0 &&
          resource.find('/', prefix.size()) == std::string::npos) {
        byName[resource.substr(prefix.size())] = image;
      }
    }
    // Directory order is unspecified; walking the map is what sorts the pictures by stem.
    for (auto& [stem, image] : byName) entry.images.push_back(std::move(image));
  }
  if (!entry.error.empty()) SetError(error, entry.error);
  auto [it, inserted] = sets_.emplace(std::string(name), std::move(entry));
  return it->second.images;
}

bool Resources::RegisterImage(std::string_view name, PixelBuffer image, std::string* error) {
  if (!IsValidName(name, error)) return false;
  image.resource = std::string(name);
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so "ok" is kept whole; in
  // "Buttons/ok" the slash is at 7 and the name becomes "ok".
  if (image.name.empty()) image.name = std::string(name.substr(name.rfind('/') + 1));
  registered_[std::string(name)] = std::make_shared<const PixelBuffer>(std::move(image));
  // Forgets a file's picture or a remembered miss under this name; pointers already handed out
  // stay valid through shared ownership.
  images_.erase(std::string(name));
  sets_.clear();  // a set may now hold this picture
  return true;
}

}  // namespace engine
