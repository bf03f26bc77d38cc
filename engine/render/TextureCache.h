#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <unordered_map>

#include "engine/core/PixelBuffer.h"
#include "engine/render/Sprite.h"

namespace engine {

class Renderer;

/// The textures of the pictures the UI shows: each PixelBuffer is uploaded once and again only
/// when its `version` changes. Pictures are known by address; a picture that has died is
/// noticed (even if a new one later takes its address) and its texture freed.
class TextureCache {
 public:
  /// Uses `renderer` for its textures; the renderer must outlive the cache.
  explicit TextureCache(Renderer& renderer) : renderer_(renderer) {}
  /// Frees every texture.
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture showing `picture`, uploaded now if new or changed; kNoTexture for a null or
  /// empty picture, or one whose pixel count does not match its size.
  TextureId Get(const std::shared_ptr<const PixelBuffer>& picture);
  /// Frees the textures of pictures that no longer exist. Cheap; call once a frame.
  void Sweep();
  /// Frees the textures of every picture not asked for since the last Sweep (not on screen in
  /// the last frame); they are uploaded again if they come back. For low-memory warnings.
  /// Returns how many were freed.
  size_t DropUnseen();
  /// Number of textures held.
  size_t Size() const { return entries_.size(); }
  /// Number of uploads so far (new textures and changed pixels).
  uint64_t Uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<const PixelBuffer> picture;
    uint64_t version = 0;
    glm::ivec2 size{0};
    TextureId texture = kNoTexture;
    uint64_t lastFrame = 0;  ///< The frame (Sweep count) in which Get last returned it.
  };

  Renderer& renderer_;
  std::unordered_map<const PixelBuffer*, Entry> entries_;
  uint64_t uploads_ = 0;
  uint32_t framesSinceSweep_ = 0;
  uint64_t frame_ = 0;  ///< Sweeps so far: one a frame.
};

}  // namespace engine
