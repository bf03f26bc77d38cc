#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PixelBuffer.h"

namespace engine {

/// The app's packaged resources, read by name from an assets directory:
///  - text:       LoadText("names")                  -> <assets>/text/names.txt
///  - one image:  LoadImage("Buttons/ok")            -> <assets>/images/Buttons/ok.png
///  - image sets: LoadImageSet("Faces")              -> every .png directly in
///  <assets>/images/Faces/
/// Images can also be registered from memory (pictures the game draws in code); a registered
/// image is found before a file of the same name. Everything found is cached, misses too.
///
/// Names are outside input (scene files, stored picture names): a name that is empty, absolute,
/// contains "..", a backslash, a NUL, an empty or "." part is rejected with a one-line error
/// and never reaches the file system, so no name reads outside the assets directory.
/// Use from the main thread.
class Resources {
 public:
  /// Reads from `assetsDirectory` (e.g. <repo>/assets); it need not exist (everything is then
  /// missing, unless registered).
  explicit Resources(std::filesystem::path assetsDirectory);

  /// The directory resources are read from.
  const std::filesystem::path& assetsDirectory() const { return root_; }

  /// The whole text resource, bytes as stored (line ends are not touched: a CRLF file keeps its
  /// carriage returns). nullopt when it is missing or the name is rejected, with the reason in
  /// `error` when given.
  std::optional<std::string> LoadText(std::string_view name, std::string* error = nullptr);
  /// The image resource `name`, or nullptr when it is missing, unreadable or the name is
  /// rejected (reason in `error`). The picture's `name` is its file stem ("button_yellow"),
  /// its `resource` the name asked for.
  std::shared_ptr<const PixelBuffer> LoadImage(std::string_view name, std::string* error = nullptr);
  /// Every image of the set, sorted by name (file stem, byte order), registered ones included.
  /// Files that cannot be decoded are left out and named in `error`; a missing set is empty.
  std::vector<std::shared_ptr<const PixelBuffer>> LoadImageSet(std::string_view name,
                                                               std::string* error = nullptr);
  /// Makes `image` the image resource `name` (replacing a cached one). Its `resource` is set to
  /// `name`, and its `name` to the last part of `name` when empty. False (with `error`) when
  /// the name is rejected.
  bool RegisterImage(std::string_view name, PixelBuffer image, std::string* error = nullptr);

  /// Whether `name` is an acceptable resource name; if not, the reason in `error`.
  static bool IsValidName(std::string_view name, std::string* error);

 private:
  struct CachedImage {
    std::shared_ptr<const PixelBuffer> image;
    std::string error;  // why `image` is missing
  };
  struct CachedText {
    std::optional<std::string> text;
    std::string error;
  };
  struct CachedSet {
    std::vector<std::shared_ptr<const PixelBuffer>> images;
    std::string error;
  };

  std::shared_ptr<const PixelBuffer> ReadImageFile(const std::filesystem::path& file,
                                                   std::string_view name, std::string& error) const;

  std::filesystem::path root_;
  std::map<std::string, CachedText, std::less<>> texts_;
  std::map<std::string, CachedImage, std::less<>> images_;
  std::map<std::string, std::shared_ptr<const PixelBuffer>, std::less<>> registered_;
  std::map<std::string, CachedSet, std::less<>> sets_;
};

}  // namespace engine
