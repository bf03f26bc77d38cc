/*
 * Turns quads into one flat list of triangle vertices and cuts that list into draws. A quad can
 * join only the last draw, so the order of adding is the order of drawing. The clip is running
 * state that applies to quads added after it is set.
 */
#include "engine/render/UiBatch.h"

namespace engine {

void UiBatch::Clear() {
  vertices_.clear();
  draws_.clear();
  clipped_ = false;
}

void UiBatch::SetClip(const Rect& clip) {
  clipped_ = true;
  clip_ = clip;
}

void UiBatch::ClearClip() { clipped_ = false; }

namespace {
bool SameClip(const UiBatch::Draw& d, bool clipped, const Rect& clip) {
  if (d.clipped != clipped) return false;
  return !clipped || (d.clip.x == clip.x && d.clip.y == clip.y && d.clip.width == clip.width &&
                      d.clip.height == clip.height);
}
}  // namespace

void UiBatch::Add(const Quad& q) {
  if (clipped_ && (q.max.x <= clip_.x || q.min.x >= clip_.Right() || q.max.y <= clip_.y ||
                   q.min.y >= clip_.Top())) {
    return;  // scrolled out of view
  }
  const TextureId texture = q.shading == Shading::Solid ? kNoTexture : q.texture;
  // A changed clip or a second real texture opens a new draw. A solid quad, one with texture 3 and
  // another solid one share a draw bound to 3; a quad with texture 5 then starts the next.
  if (draws_.empty() || !SameClip(draws_.back(), clipped_, clip_) ||
      (texture != kNoTexture && draws_.back().texture != kNoTexture &&
       draws_.back().texture != texture)) {
    draws_.push_back(Draw{texture, uint32_t(vertices_.size()), 0, clipped_, clip_});
  } else if (texture != kNoTexture) {
    draws_.back().texture = texture;  // a run of plain quads takes the first texture it meets
  }
  const float shading = float(int(q.shading));
  auto corner = [&](float sx, float sy) {
    UiVertex v;
    v.position = {sx ? q.max.x : q.min.x, sy ? q.max.y : q.min.y};
    v.uv = {sx ? q.uvMax.x : q.uvMin.x, sy ? q.uvMax.y : q.uvMin.y};
    v.colour = q.colour;
    v.outline = q.outline;
    if (q.shading == Shading::DistanceText) {
      v.params = {shading, 2.0f, q.outlineReach, 0.0f};
    } else {
      v.params = {shading, q.radial, sx ? q.localMax.x : q.localMin.x,
                  sy ? q.localMax.y : q.localMin.y};
    }
    return v;
  };
  const UiVertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
  // Two triangles share the diagonal a-c, so no index buffer is needed and QuadCount can divide by
  // six.
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  draws_.back().count += 6;
}

}  // namespace engine
