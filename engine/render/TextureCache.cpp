#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) renderer_.DestroyTexture(entry.texture);
}

TextureId TextureCache::Get(const std::shared_ptr<const PixelBuffer>& picture) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return kNoTexture;
  const PixelBuffer& p = *picture;
  if (p.pixels.size() != size_t(p.width) * size_t(p.height) * 4) return kNoTexture;
  auto [it, added] = entries_.try_emplace(&p);
  Entry& e = it->second;
  // A live weak pointer to this address means it is the same picture; an expired one means
  // the old picture died and a new one was made where it lived.
  const bool same = !added && !e.picture.expired();
  e.lastFrame = frame_;
  if (same && e.version == p.version) return e.texture;
  const glm::ivec2 size(p.width, p.height);
  std::string error;
  if (e.texture != kNoTexture && e.size == size) {
    if (!renderer_.UpdateTexture(e.texture, p.pixels, &error)) {
      LogError("ui: cannot update the picture \"" + p.name + "\": " + error);
    }
  } else {
    if (e.texture != kNoTexture) renderer_.DestroyTexture(e.texture);
    e.texture = renderer_.CreateTexture(p.width, p.height, p.pixels, true, &error);
    if (e.texture == kNoTexture) {
      LogError("ui: cannot upload the picture \"" + p.name + "\": " + error);
    }
  }
  e.picture = picture;
  e.version = p.version;
  e.size = size;
  ++uploads_;
  return e.texture;
}

void TextureCache::Sweep() {
  // Pictures die rarely (a screen torn down, an avatar replaced); a look every second or so
  // frees their textures soon enough without walking the map every frame.
  ++frame_;
  if (++framesSinceSweep_ < 60) return;
  framesSinceSweep_ = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.picture.expired()) {
      renderer_.DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

size_t TextureCache::DropUnseen() {
  // Sweep ends each frame's UI, so what the last frame drew is stamped one sweep back.
  size_t dropped = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastFrame + 1 < frame_ || it->second.picture.expired()) {
      renderer_.DestroyTexture(it->second.texture);
      it = entries_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

}  // namespace engine
