/*
 * Passes sprite lookups to the loader that was set; an empty name never reaches it.
 */
#include "engine/ui/SpriteLibrary.h"

namespace engine {

SpriteLibrary::SpriteLibrary(Scene&) {}

std::shared_ptr<const PixelBuffer> SpriteLibrary::Find(std::string_view name) const {
  if (!loader_ || name.empty()) return nullptr;
  return loader_(name);
}

}  // namespace engine
