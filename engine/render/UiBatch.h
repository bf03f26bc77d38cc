#pragma once

#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"

namespace engine {

/// One UI vertex as the GPU reads it (40 bytes).
struct UiVertex {
  glm::vec2 position{0.0f};  ///< screen pixels, origin bottom-left
  glm::vec2 uv{0.0f};        ///< texture coordinates
  glm::u8vec4 colour{255};   ///< straight (not premultiplied) rgba
  glm::u8vec4 outline{0};    ///< text outline colour, straight rgba
  /// x: shading (UiBatch::Shading), y: radial fill amount (+-0..1, 2 = none; negative turns
  /// the other way), z/w: position inside the quad 0..1 (for text: z = outline reach).
  glm::vec4 params{0.0f, 2.0f, 0.0f, 0.0f};
};

/// The frame's UI quads in painter's order, grouped into as few draws as the textures allow.
/// Plain-colour quads never start a new group, so rectangles, text and one image texture can
/// share a draw. Keeps its storage between frames.
class UiBatch {
 public:
  /// How a quad's pixels are coloured.
  enum class Shading : int { Texture = 0, DistanceText = 1, Solid = 2 };

  /// One draw: vertices [first, first + count) with one texture and one clip.
  struct Draw {
    TextureId texture;  ///< texture to bind (kNoTexture: only plain colours)
    uint32_t first;     ///< first vertex
    uint32_t count;     ///< number of vertices (six per quad)
    bool clipped;       ///< whether drawing is limited to `clip`
    Rect clip;          ///< screen pixels the draw may touch
  };

  /// What a quad looks like.
  struct Quad {
    glm::vec2 min{0.0f}, max{0.0f};            ///< screen corners
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};        ///< texture coordinates at min and max
    glm::vec2 localMin{0.0f}, localMax{1.0f};  ///< where min and max lie in the whole image, 0..1
    glm::u8vec4 colour{255};                   ///< straight rgba
    glm::u8vec4 outline{0};                    ///< text outline rgba
    float outlineReach = 0.0f;                 ///< text outline, in distance units
    float radial = 2.0f;                       ///< radial fill, see UiVertex::params
    Shading shading = Shading::Solid;          ///< how it is coloured
    TextureId texture = kNoTexture;            ///< texture (ignored for Solid)
  };

  /// Forgets the last frame's quads and clip.
  void Clear();
  /// Limits the following quads to `clip` (scroll views); quads wholly outside are dropped.
  void SetClip(const Rect& clip);
  /// Lets the following quads draw anywhere again.
  void ClearClip();
  /// Appends a quad on top of everything so far.
  void Add(const Quad& quad);

  /// All vertices, six per quad.
  std::span<const UiVertex> Vertices() const { return vertices_; }
  /// The draws, in order.
  std::span<const Draw> Draws() const { return draws_; }
  /// Number of quads.
  uint32_t QuadCount() const { return uint32_t(vertices_.size() / 6); }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<Draw> draws_;
  bool clipped_ = false;
  Rect clip_;
};

}  // namespace engine
