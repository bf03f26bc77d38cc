#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/UiBatch.h"

namespace engine {

/// Owns the UI's textures and draws a UiBatch over the frame with premultiplied alpha.
/// Needs a current GL 3.3 context for its whole life.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Builds the program and buffers.
  bool Init(std::string* error);
  /// A texture from straight-alpha RGBA pixels, rows top-down as in an image file (`smooth`:
  /// linear filtering and mipmaps). Returns kNoTexture with `error` when the size or the pixel
  /// count is wrong.
  TextureId CreateTexture(int width, int height, std::span<const uint8_t> rgba, bool smooth,
                          std::string* error);
  /// A single-channel texture (the glyph atlas), linear filtered.
  TextureId CreateAlphaTexture(int width, int height, std::span<const uint8_t> pixels);
  /// Replaces all pixels of an RGBA texture of the same size; false with `error` otherwise.
  bool UpdateTexture(TextureId texture, std::span<const uint8_t> rgba, std::string* error);
  /// Frees a texture; a later CreateTexture may reuse its id.
  void DestroyTexture(TextureId texture);
  /// Size of a texture in pixels ({0, 0} for an unknown id).
  glm::ivec2 TextureSize(TextureId texture) const;
  /// Number of live textures.
  size_t TextureCount() const;

  /// Draws the batch over whatever is in the bound framebuffer; returns the draw calls.
  uint32_t Render(const UiBatch& batch, glm::ivec2 viewport);

 private:
  struct Slot {
    unsigned name = 0;
    glm::ivec2 size{0};
    bool smooth = false;
    bool alive = false;
  };
  const Slot* Find(TextureId texture) const;
  TextureId Store(unsigned name, glm::ivec2 size, bool smooth);
  void Upload(const Slot& slot, std::span<const uint8_t> rgba);

  ShaderProgram program_;
  int viewportUniform_ = -1, textureUniform_ = -1;
  unsigned vao_ = 0, vertices_ = 0;
  size_t vertexCapacity_ = 0;
  unsigned white_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> mipScratch_;  // the next smaller level while mipmaps are averaged
};

}  // namespace engine
