#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Handle of a texture made by the renderer; 0 means "no texture" (a plain colour).
using TextureId = uint32_t;
/// The handle of no texture.
inline constexpr TextureId kNoTexture = 0;

/// A picture to draw in the UI: part of a texture, optionally nine-sliced.
struct Sprite {
  TextureId texture = kNoTexture;  ///< the texture, or kNoTexture for a plain colour
  glm::vec2 uvMin{0.0f};           ///< texture coordinates of the bottom-left, 0..1
  glm::vec2 uvMax{1.0f};           ///< texture coordinates of the top-right, 0..1
  /// Nine-slice borders in texture pixels (left, bottom, right, top); all 0: stretch whole.
  glm::vec4 border{0.0f};
  glm::vec2 textureSize{0.0f};  ///< texture size in pixels (needed only for borders)
  float borderScale = 1.0f;     ///< screen pixels per texture pixel for the borders
};

/// How an image is partly filled, as progress bars and timers are.
enum class FillMethod {
  Horizontal,  ///< from the left edge (reverse: from the right)
  Vertical,    ///< from the bottom edge (reverse: from the top)
  Radial,      ///< clockwise from twelve o'clock (reverse: counter-clockwise)
};

/// A fill amount for an image.
struct ImageFill {
  FillMethod method = FillMethod::Horizontal;  ///< how
  float amount = 1.0f;                         ///< 0..1, clamped
  bool reverse = false;                        ///< fill from the other side / the other way
};

}  // namespace engine
