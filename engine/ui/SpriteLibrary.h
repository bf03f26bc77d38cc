#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/PixelBuffer.h"

namespace engine {

class Scene;

/// Finds sprite pictures by resource name for images whose sprite is named in a scene file or
/// by code. The UI knows nothing of files: the app sets a loader (normally the platform's
/// Resources::LoadImage). Without a loader, names resolve to no picture.
class SpriteLibrary {
 public:
  using Loader = std::function<std::shared_ptr<const PixelBuffer>(std::string_view name)>;

  explicit SpriteLibrary(Scene& scene);

  /// Sets how names are turned into pictures (replacing any loader set before).
  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  /// The picture named `name` ("Buttons/button_yellow"), or nullptr when there is none.
  std::shared_ptr<const PixelBuffer> Find(std::string_view name) const;

 private:
  Loader loader_;
};

}  // namespace engine
