/*
 * Gathers a frame's meshes, peepholes and UI quads and draws them together when the frame ends.
 * Init comes first, then meshes are added; BeginFrame empties the batches, the submit and draw
 * calls fill them, and EndFrame builds the instance batches, renders the 3D passes, lays the UI
 * over them and resolves the multisampled target to the window. The batches outlive EndFrame,
 * which lets MeasureOverdraw draw the same frame again until the next BeginFrame. Mesh ids double
 * as positions in the name, bounds and culling lists, so those have to grow together.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/render/GpuCounters.h"
#include "engine/render/Screenshot.h"

namespace engine {

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

bool Renderer::Init(const Options& options, std::string* error) {
  options_ = options;
  // The stored copy lets go of the shared font, whose contents are moved out below; from here on
  // the font is read from the caller's options.
  options_.font.reset();
  // Goes before the passes and the UI are set up, ahead of the GL calls they make.
  if (options.countGpuWork) GpuCounters::Install();
  if (options.font) {
    // Moves the contents out of the shared object, so other holders of the pointer must not go on
    // using that font.
    font_ = std::move(*options.font);
  } else if (!font_.Load(options.fontPath, options.fontCacheFile, options.fontAtlasFile, error)) {
    return false;
  }
  if (!passes_.Init(options.shadowMapSize, error)) return false;
  if (!ui_.Init(error)) return false;
  // Needs both the loaded font and the initialised UI renderer, hence its place after them. The id
  // is remembered so that text can use it and callers cannot replace or destroy it.
  atlas_ = ui_.CreateAlphaTexture(font_.AtlasWidth(), font_.AtlasHeight(), font_.Atlas());
  batcher_.Begin(MeshCount());
  seeThrough_.Begin(MeshCount());
  // Set last: after a failed first Init, EndFrame and MeasureOverdraw still see false and draw
  // nothing.
  ready_ = true;
  return true;
}

// Runs its checks before it stores anything, so a refused mesh leaves no trace in the lists.
MeshId Renderer::AddMesh(std::string_view name, const MeshData& mesh, bool castsShadow,
                         std::string* error) {
  if (FindMesh(name) != kNoMesh) {
    if (error) *error = "mesh name \"" + std::string(name) + "\" is already used";
    return kNoMesh;
  }
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
    if (error) *error = "mesh \"" + std::string(name) + "\" has no whole triangles";
    return kNoMesh;
  }
  // Besides guarding the GPU from reading past the vertices, this proves there is at least one
  // vertex: the index list is not empty, and with no vertices its first index would fail. The call
  // to front() below relies on that.
  for (uint32_t index : mesh.indices) {
    if (index >= mesh.vertices.size()) {
      if (error) {
        *error = "mesh \"" + std::string(name) + "\" has index " + std::to_string(index) +
                 " past its " + std::to_string(mesh.vertices.size()) + " vertices";
      }
      return kNoMesh;
    }
  }
  // The id has to equal the position the three lists below give this mesh, because lookups index
  // them by id and FindMesh turns a position back into an id.
  const MeshId id = passes_.AddMesh(mesh, castsShadow);
  meshNames_.emplace_back(name);
  // These are the bounds the mesh states, as MeshBounds reports them; culling uses the box worked
  // out below instead.
  meshBounds_.push_back(Bounds{mesh.boundsMin, mesh.boundsMax});
  // From the vertices themselves: a mesh made by hand may not have filled in its bounds, and
  // a box too small would leave out what is in view.
  glm::vec3 lo = mesh.vertices.front().position, hi = lo;
  for (const MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // Stored as centre and half size: corners at -1 and 3 on an axis give 1 and 2.
  cullBoxes_.push_back(InstanceBatcher::Box{(lo + hi) * 0.5f, (hi - lo) * 0.5f});
  return id;
}

MeshId Renderer::FindMesh(std::string_view name) const {
  for (size_t i = 0; i < meshNames_.size(); ++i)
    if (meshNames_[i] == name) return MeshId(i);
  return kNoMesh;
}

// The view points into meshNames_, so do not keep it past the next AddMesh, which may move the
// strings.
std::string_view Renderer::MeshName(MeshId mesh) const {
  return mesh < meshNames_.size() ? std::string_view(meshNames_[mesh]) : std::string_view();
}

TextureId Renderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba, bool smooth,
                                  std::string* error) {
  return ui_.CreateTexture(width, height, rgba, smooth, error);
}

bool Renderer::UpdateTexture(TextureId texture, std::span<const uint8_t> rgba, std::string* error) {
  // Text samples this texture, so its pixels must stay as the font baked them.
  if (texture == atlas_) {
    if (error) *error = "texture " + std::to_string(texture) + " is the font atlas";
    return false;
  }
  return ui_.UpdateTexture(texture, rgba, error);
}

void Renderer::DestroyTexture(TextureId texture) {
  // A request to destroy the atlas is silently ignored, as later text would draw from a freed
  // texture.
  if (texture != atlas_) ui_.DestroyTexture(texture);
}

glm::ivec2 Renderer::TextureSize(TextureId texture) const { return ui_.TextureSize(texture); }

// Copies the texture's size at this moment. An unknown texture gives 0 by 0, which makes DrawImage
// skip the nine-slice and its division by that size.
Sprite Renderer::MakeSprite(TextureId texture, glm::vec4 border) const {
  Sprite sprite;
  sprite.texture = texture;
  sprite.border = border;
  sprite.textureSize = glm::vec2(ui_.TextureSize(texture));
  return sprite;
}

void Renderer::BeginFrame(glm::ivec2 size) {
  // A negative size becomes 0, and EndFrame then skips the frame.
  frameSize_ = glm::max(size, glm::ivec2(0));
  // The batchers are told the mesh count here, so add meshes before the frame begins.
  batcher_.Begin(MeshCount());
  seeThrough_.Begin(MeshCount());
  peepholeCount_ = 0;
  uiBatch_.Clear();
}

void Renderer::Submit(MeshId mesh, const glm::vec4& colour, const glm::mat4& model) {
  batcher_.Add(mesh, colour, model);
}

void Renderer::SubmitSeeThrough(MeshId mesh, const glm::vec4& colour, const glm::mat4& model,
                                float opacity) {
  // The see-through pass reads the opacity from the tint's alpha, which the solid pass ignores.
  seeThrough_.Add(mesh, glm::vec4(glm::vec3(colour), std::clamp(opacity, 0.0f, 1.0f)), model);
}

// The array is never cleared; peepholeCount_ marks how many entries belong to this frame.
bool Renderer::AddPeephole(const Peephole& peephole) {
  if (peepholeCount_ >= peepholes_.size()) return false;
  peepholes_[peepholeCount_++] = peephole;
  return true;
}

Renderer::Bounds Renderer::MeshBounds(MeshId mesh) const {
  return mesh < meshBounds_.size() ? meshBounds_[mesh] : Bounds{};
}

glm::u8vec4 Renderer::ToBytes(const glm::vec4& c) {
  // Rounds to the nearest byte and clamps first, so 0.5 becomes 128 and 1.7 becomes 255 instead of
  // wrapping round.
  auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Renderer::DrawRect(const Rect& rect, const glm::vec4& colour) {
  if (rect.width <= 0.0f || rect.height <= 0.0f || colour.a <= 0.0f) return;
  UiBatch::Quad q;
  q.min = {rect.x, rect.y};
  q.max = {rect.Right(), rect.Top()};
  q.colour = ToBytes(colour);
  q.shading = UiBatch::Shading::Solid;
  uiBatch_.Add(q);
}

void Renderer::AddImageQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                            const Sprite& sprite, glm::u8vec4 colour) {
  // Also drops the empty cells of a nine-slice, such as the left column of a sprite without a left
  // border.
  if (max.x <= min.x || max.y <= min.y) return;
  UiBatch::Quad q;
  q.min = min;
  q.max = max;
  q.uvMin = uvMin;
  q.uvMax = uvMax;
  q.colour = colour;
  q.texture = sprite.texture;
  q.shading = sprite.texture == kNoTexture ? UiBatch::Shading::Solid : UiBatch::Shading::Texture;
  uiBatch_.Add(q);
}

void Renderer::DrawImage(const Rect& rect, const Sprite& sprite, const glm::vec4& tint) {
  if (rect.width <= 0.0f || rect.height <= 0.0f || tint.a <= 0.0f) return;
  const glm::u8vec4 colour = ToBytes(tint);
  const bool sliced = sprite.border != glm::vec4(0.0f) && sprite.textureSize.x > 0.0f &&
                      sprite.textureSize.y > 0.0f;
  if (!sliced) {
    AddImageQuad({rect.x, rect.y}, {rect.Right(), rect.Top()}, sprite.uvMin, sprite.uvMax, sprite,
                 colour);
    return;
  }
  // Nine-slice: corners keep their size, edges stretch one way, the middle both ways. When the
  // rectangle is smaller than two borders, the borders shrink together so nothing overlaps.
  glm::vec4 border = sprite.border * sprite.borderScale;
  // With borders of 20 and 20 in a rectangle 30 wide the factor is 0.75: each border shrinks to 15
  // and the middle column vanishes. Two zero borders never reach the division, because the width
  // is above 0 here.
  const float fitX = border.x + border.z > rect.width ? rect.width / (border.x + border.z) : 1.0f;
  const float fitY = border.y + border.w > rect.height ? rect.height / (border.y + border.w) : 1.0f;
  border *= glm::vec4(fitX, fitY, fitX, fitY);
  const glm::vec2 uvSpan = sprite.uvMax - sprite.uvMin;
  // Taken from the unscaled border, so borderScale and the shrinking change a corner's size on
  // screen but not the part of the texture it shows. A border of 16 in a 64 pixel texture is 0.25
  // of the sprite's texture span.
  const glm::vec4 uvBorder =
      sprite.border / glm::vec4(sprite.textureSize, sprite.textureSize) * glm::vec4(uvSpan, uvSpan);
  const float xs[4] = {rect.x, rect.x + border.x, rect.Right() - border.z, rect.Right()};
  const float ys[4] = {rect.y, rect.y + border.y, rect.Top() - border.w, rect.Top()};
  const float us[4] = {sprite.uvMin.x, sprite.uvMin.x + uvBorder.x, sprite.uvMax.x - uvBorder.z,
                       sprite.uvMax.x};
  const float vs[4] = {sprite.uvMin.y, sprite.uvMin.y + uvBorder.y, sprite.uvMax.y - uvBorder.w,
                       sprite.uvMax.y};
  // Neighbouring cells take their shared edge from the same array entry, so no gap can open
  // between them.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      AddImageQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                   sprite, colour);
}

// Draws the sprite as one quad: its nine-slice borders play no part in a filled image.
void Renderer::DrawImage(const Rect& rect, const Sprite& sprite, const glm::vec4& tint,
                         const ImageFill& fill) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (rect.width <= 0.0f || rect.height <= 0.0f || tint.a <= 0.0f || amount <= 0.0f) return;
  UiBatch::Quad q;
  q.min = {rect.x, rect.y};
  q.max = {rect.Right(), rect.Top()};
  q.uvMin = sprite.uvMin;
  q.uvMax = sprite.uvMax;
  q.colour = ToBytes(tint);
  q.texture = sprite.texture;
  q.shading = sprite.texture == kNoTexture ? UiBatch::Shading::Solid : UiBatch::Shading::Texture;
  // Linear fills cut the quad (and its texture coordinates) on the CPU; a radial fill needs
  // a per-pixel angle test, done in the shader from the position inside the image.
  auto cut = [&](int axis) {
    // For an edge from 10 to 110 and an amount of 0.3, the quad ends at 40, or in reverse starts
    // at 80. Cutting the texture coordinates by the same share keeps the picture from being
    // squeezed.
    const float size = q.max[axis] - q.min[axis];
    const float uvSize = q.uvMax[axis] - q.uvMin[axis];
    if (!fill.reverse) {
      q.max[axis] = q.min[axis] + size * amount;
      q.uvMax[axis] = q.uvMin[axis] + uvSize * amount;
      q.localMax[axis] = amount;
    } else {
      q.min[axis] = q.max[axis] - size * amount;
      q.uvMin[axis] = q.uvMax[axis] - uvSize * amount;
      q.localMin[axis] = 1.0f - amount;
    }
  };
  switch (fill.method) {
    case FillMethod::Horizontal:
      cut(0);
      break;
    case FillMethod::Vertical:
      cut(1);
      break;
    case FillMethod::Radial:
      // The sign carries the direction to the shader, which measures the turn clockwise from the
      // top: 0.25 keeps the top right quarter, -0.25 the top left one. A full amount leaves the
      // field at its default.
      if (amount < 1.0f) q.radial = fill.reverse ? -amount : amount;
      break;
  }
  uiBatch_.Add(q);
}

void Renderer::DrawText(std::string_view text, const Rect& rect, const TextStyle& style) {
  // Text with a transparent fill still goes on when it has an outline, since the outline alone can
  // show.
  if (text.empty() || style.size <= 0.0f ||
      (style.colour.a <= 0.0f && style.outlineWidth <= 0.0f)) {
    return;
  }
  layout_.Layout(font_, text, style, rect);
  // One quad is reused for the whole text: the fields set here hold for each glyph, while the loop
  // overwrites the reach, corners and texture coordinates.
  UiBatch::Quad q;
  q.shading = UiBatch::Shading::DistanceText;
  q.texture = atlas_;
  q.colour = ToBytes(style.colour);
  q.outline = ToBytes(style.outlineColour);
  // Dividing the outline width by the glyph's scale turns screen pixels into atlas pixels, and
  // DistancePerPixel turns those into field values: a width of 2 at scale 0.5 is 4 atlas pixels,
  // or 0.2 at 0.05 per pixel. The cap of 0.45 keeps the shader's outline threshold, 0.5 minus the
  // reach, above 0.
  for (const PlacedGlyph& g : layout_.Glyphs()) {
    const Glyph& glyph = *g.glyph;
    // The distance field reaches a fixed number of atlas pixels past the outline; wider
    // outlines than that are clipped to it.
    q.outlineReach = style.outlineWidth > 0.0f
                         ? std::min(style.outlineWidth / g.scale * font_.DistancePerPixel(), 0.45f)
                         : 0.0f;
    // The glyph's offset leads from the pen to its top left corner with y up, so the bottom lies
    // one height lower: offset 10, height 12 and scale 0.5 put the top 5 above the pen and the
    // bottom 1 below it.
    q.min = g.pen + glm::vec2(glyph.offset.x, glyph.offset.y - glyph.size.y) * g.scale;
    q.max = g.pen + glm::vec2(glyph.offset.x + glyph.size.x, glyph.offset.y) * g.scale;
    q.uvMin = glyph.uvMin;
    q.uvMax = glyph.uvMax;
    uiBatch_.Add(q);
  }
}

glm::vec2 Renderer::MeasureText(std::string_view text, float size, float wrapWidth) {
  return layout_.Measure(font_, text, size, wrapWidth);
}

void Renderer::EndFrame() {
  // Cleared before the early return, so a skipped frame reports zeros and not the figures of the
  // one before.
  stats_ = FrameStats{};
  if (!ready_ || frameSize_.x <= 0 || frameSize_.y <= 0) return;
  const GpuWork before = GpuCounters::Total();
  if (cull_) {
    InstanceBatcher::Volumes volumes;
    volumes.view =
        camera_.ProjectionMatrix(float(frameSize_.x) / float(frameSize_.y)) * camera_.ViewMatrix();
    volumes.shadow = passes_.ShadowVolume(lighting_);
    // Normalising a zero direction would give NaN, so without a usable light direction toGround
    // keeps its default.
    if (glm::length(lighting_.lightDirection) > 1e-6f)
      volumes.toGround = glm::normalize(lighting_.lightDirection);
    batcher_.Build(cullBoxes_, volumes);
  } else {
    batcher_.Build();
  }
  // Built without volumes, so see-through instances are not culled; the culled figure below
  // therefore comes from batcher_ alone.
  seeThrough_.Build();
  unsigned framebuffer = 0;
  // One failure turns multisampling off for the rest of this renderer's life, which avoids a new
  // attempt and a new warning each frame.
  const bool multisample = options_.msaaSamples > 0 && !targetFailed_;
  if (multisample) {
    std::string error;
    if (target_.Ensure(frameSize_, options_.msaaSamples, &error)) {
      framebuffer = target_.Framebuffer();
    } else {
      // Drawing without smoothing beats drawing nothing; say so once.
      LogWarning("renderer: " + error + "; drawing without anti-aliasing");
      targetFailed_ = true;
    }
  }
  stats_.sceneDrawCalls = passes_.Render(batcher_, seeThrough_, {peepholes_.data(), peepholeCount_},
                                         camera_, lighting_, frameSize_, framebuffer);
  // Is given no framebuffer and draws into the one the passes leave bound, so it must come after
  // them and before the resolve.
  stats_.uiDrawCalls = ui_.Render(uiBatch_, frameSize_);
  if (framebuffer != 0) target_.ResolveToWindow();
  stats_.drawCalls = stats_.sceneDrawCalls + stats_.uiDrawCalls;
  stats_.instances = batcher_.ItemCount() + seeThrough_.ItemCount();
  stats_.rejected = batcher_.RejectedCount() + seeThrough_.RejectedCount();
  stats_.culled = batcher_.CulledCount();
  stats_.meshBatches = uint32_t(batcher_.Ranges().size() + seeThrough_.Ranges().size());
  // Multiplies a mesh's triangles by its instances, so 12 triangles drawn 50 times add 600. An
  // instance counts once here, however many passes draw it.
  for (const InstanceBatcher::Range& r : batcher_.Ranges())
    stats_.triangles += passes_.TriangleCount(r.mesh) * r.count;
  for (const InstanceBatcher::Range& r : seeThrough_.Ranges())
    stats_.triangles += passes_.TriangleCount(r.mesh) * r.count;
  stats_.uiQuads = uiBatch_.QuadCount();
  // The counter's total keeps running, so the frame's share is a difference, taken after the
  // resolve to include its calls.
  stats_.gpu = GpuCounters::Total() - before;
}

// Replays the batches EndFrame built, with the current camera and lighting, so call it after
// EndFrame and before anything changes them. On failure `out` stays untouched.
bool Renderer::MeasureOverdraw(Overdraw* out, std::string* error) {
  if (!ready_ || frameSize_.x <= 0 || frameSize_.y <= 0) {
    if (error) *error = "no frame to measure";
    return false;
  }
  if (!overdraw_.Ensure(frameSize_, error)) return false;
  Overdraw result;
  overdraw_.Begin(OverdrawCounter::Count::Shaded);
  // The passes bind their own target, so they are handed the counting one; bound to the window,
  // their draws would not be counted.
  passes_.Render(batcher_, seeThrough_, {peepholes_.data(), peepholeCount_}, camera_, lighting_,
                 frameSize_, overdraw_.Framebuffer());
  result.world = overdraw_.End();
  overdraw_.Begin(OverdrawCounter::Count::Rasterised);
  passes_.Render(batcher_, seeThrough_, {peepholes_.data(), peepholeCount_}, camera_, lighting_,
                 frameSize_, overdraw_.Framebuffer());
  result.worldRasterised = overdraw_.End();
  overdraw_.Begin(OverdrawCounter::Count::Rasterised);
  // Draws into whatever is bound, which is the counting target since Begin.
  ui_.Render(uiBatch_, frameSize_);
  result.ui = overdraw_.End();
  // End leaves the counting target bound, so the window has to be bound again before that target
  // is released.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The count is no part of the game: its target would only blur the memory figures.
  overdraw_.Release();
  *out = result;
  return true;
}

// Reads an area of frameSize_, which BeginFrame overwrites, so capture before the next frame
// begins.
RgbaImage Renderer::Capture() const { return Screenshot::Capture(frameSize_); }

}  // namespace engine
