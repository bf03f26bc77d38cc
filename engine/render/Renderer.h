#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/Font.h"
#include "engine/render/ForwardPasses.h"
#include "engine/render/FrameStats.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshData.h"
#include "engine/render/MultisampleTarget.h"
#include "engine/render/OverdrawCounter.h"
#include "engine/render/Rect.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RgbaImage.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SeeThroughFader.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"
#include "engine/render/UiBatch.h"
#include "engine/render/UiRenderer.h"

namespace engine {

/// The engine's OpenGL renderer: the one object that owns the GL state. Each frame: BeginFrame, set
/// the camera and light, Submit the scene's meshes (mesh id, colour, matrix) and draw the UI in
/// screen pixels (origin bottom-left), then EndFrame draws it all: shadow map, sky, one instanced
/// draw per mesh, UI in painter's order. It takes plain data only, so any scene can feed it.
/// Everything happens on the thread whose GL context is current, for the Renderer's whole life.
class Renderer {
 public:
  /// Start-up settings.
  struct Options {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  ///< UI font
    /// Where the baked font atlas is kept between runs (empty: baked at every start).
    std::string fontCacheFile;
    /// The font atlas baked at build time, used before the cache when it fits the font.
    std::string fontAtlasFile;
    /// A font already loaded (on another thread, say, while the window opened): Init takes
    /// it over instead of loading fontPath.
    std::shared_ptr<Font> font;
    int shadowMapSize = 2048;  ///< shadow map texels per side
    int msaaSamples = 4;       ///< anti-aliasing samples per pixel (0: draw straight to the window)
    /// Counts every GL call into FrameStats::gpu (benchmarks and tests). Off in the game: the
    /// counting stand-ins would sit in front of every GL call of every frame for figures that
    /// nobody reads there.
    bool countGpuWork = false;
  };

  /// An idle renderer; Init makes it ready.
  Renderer();
  /// Frees the GL resources: the context must still be current.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Loads the font and builds the shaders; it starts with no mesh (AddMesh gives it the
  /// game's). Needs a current GL 3.3 context. On failure returns false with a one-line `error`.
  bool Init(const Options& options, std::string* error);

  /// Uploads a mesh under a unique debug name; kNoMesh with `error` when the name is taken or
  /// the mesh has no triangles.
  MeshId AddMesh(std::string_view name, const MeshData& mesh, bool castsShadow, std::string* error);
  /// The mesh with this debug name, or kNoMesh.
  MeshId FindMesh(std::string_view name) const;
  /// Debug name of a mesh ("" for an unknown id).
  std::string_view MeshName(MeshId mesh) const;
  /// Number of meshes.
  uint32_t MeshCount() const { return uint32_t(meshNames_.size()); }

  /// A texture from straight-alpha RGBA pixels, rows top-down; kNoTexture with `error` when
  /// the size or the byte count is wrong. Linear filtering with mipmaps when `smooth`.
  TextureId CreateTexture(int width, int height, std::span<const uint8_t> rgba, bool smooth,
                          std::string* error);
  /// Replaces a texture's pixels (same size); false with `error` otherwise.
  bool UpdateTexture(TextureId texture, std::span<const uint8_t> rgba, std::string* error);
  /// Frees a texture.
  void DestroyTexture(TextureId texture);
  /// Size of a texture in pixels ({0, 0} when unknown).
  glm::ivec2 TextureSize(TextureId texture) const;
  /// A sprite showing all of a texture, with nine-slice borders in texture pixels
  /// (left, bottom, right, top).
  Sprite MakeSprite(TextureId texture, glm::vec4 border = glm::vec4(0.0f)) const;

  /// Starts a frame for a drawable of `size` pixels; forgets the last frame's items.
  void BeginFrame(glm::ivec2 size);
  /// Sets the camera for this frame.
  void SetCamera(const CameraView& camera) { camera_ = camera; }
  /// Sets sun, ambient, sky and fog for this frame (they stay until changed).
  void SetLighting(const SceneLighting& lighting) { lighting_ = lighting; }
  /// Draws `mesh` with `model` (mesh to world) tinted by `colour` (0..1 rgba; parts of a mesh
  /// that keep their own colour ignore it).
  void Submit(MeshId mesh, const glm::vec4& colour, const glm::mat4& model);
  /// Draws `mesh` as Submit does, but after everything else and blended: where it stands in
  /// front of a peephole of the frame it shows at `opacity` (0..1), so what it hides there
  /// shows through; elsewhere it is solid. Its shadow is the same as a Submit's.
  void SubmitSeeThrough(MeshId mesh, const glm::vec4& colour, const glm::mat4& model,
                        float opacity);
  /// Adds a peephole to this frame (see SubmitSeeThrough); false when the frame has
  /// RenderShaders::kMaxPeepholes already.
  bool AddPeephole(const Peephole& peephole);
  /// Mesh-space bounding box of a mesh (both corners 0 for an unknown id).
  struct Bounds {
    glm::vec3 min{0.0f}, max{0.0f};
  };
  Bounds MeshBounds(MeshId mesh) const;

  /// Limits the UI drawn from here on to `clip`, screen pixels (scroll views, masks).
  void SetClipRect(const Rect& clip) { uiBatch_.SetClip(clip); }
  /// Lets the UI drawn from here on cover the whole screen again.
  void ClearClipRect() { uiBatch_.ClearClip(); }
  /// A plain rectangle, screen pixels.
  void DrawRect(const Rect& rect, const glm::vec4& colour);
  /// A sprite stretched (or nine-sliced, when it has borders) over `rect`, times `tint`.
  void DrawImage(const Rect& rect, const Sprite& sprite, const glm::vec4& tint = glm::vec4(1.0f));
  /// A sprite partly filled (progress bars, timers); a sprite without texture fills with tint.
  void DrawImage(const Rect& rect, const Sprite& sprite, const glm::vec4& tint,
                 const ImageFill& fill);
  /// Text (UTF-8, <size=N> tags) aligned inside `rect`.
  void DrawText(std::string_view text, const Rect& rect, const TextStyle& style);
  /// Width and height `text` takes at `size` pixels, wrapped to `wrapWidth` when above 0.
  glm::vec2 MeasureText(std::string_view text, float size, float wrapWidth = 0.0f);

  /// Draws the frame into the window's back buffer (the caller swaps).
  void EndFrame();
  /// Reads back the frame drawn by the last EndFrame (call before swapping).
  RgbaImage Capture() const;

  /// Whether instances that neither the camera nor the sun's shadow map can show are left out
  /// of the frame (the default); off, every instance goes into every pass, as a reference.
  void SetCulling(bool cull) { cull_ = cull; }

  /// Counts of the last finished frame.
  const FrameStats& LastFrame() const { return stats_; }

  /// Fragments shaded per screen pixel by each part of the last frame.
  struct Overdraw {
    OverdrawCounter::Result world;            ///< meshes and sky, as the depth test lets through
    OverdrawCounter::Result worldRasterised;  ///< the same, every fragment rasterised
    OverdrawCounter::Result ui;               ///< the UI over it (it tests no depth)
    /// All fragments shaded per pixel: the 3D's that pass the depth test, and the UI's.
    double Total() const { return world.perPixel + ui.perPixel; }
  };
  /// Draws the last finished frame again, off screen, counting its fragments per pixel (three
  /// more frames' worth of drawing and a read-back each: for tests and benchmarks). Leaves the
  /// window's picture alone and holds no memory for it afterwards; false with `error` when no
  /// counting target can be made.
  bool MeasureOverdraw(Overdraw* out, std::string* error);
  /// Size passed to the current BeginFrame, pixels.
  glm::ivec2 FrameSize() const { return frameSize_; }
  /// The UI font.
  const Font& UiFont() const { return font_; }

 private:
  static glm::u8vec4 ToBytes(const glm::vec4& colour);
  void AddImageQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                    const Sprite& sprite, glm::u8vec4 colour);

  Options options_;
  Font font_;
  TextLayout layout_;
  ForwardPasses passes_;
  UiRenderer ui_;
  MultisampleTarget target_;
  OverdrawCounter overdraw_;
  InstanceBatcher batcher_;
  InstanceBatcher seeThrough_;
  std::array<Peephole, RenderShaders::kMaxPeepholes> peepholes_{};
  size_t peepholeCount_ = 0;
  std::vector<Bounds> meshBounds_;
  UiBatch uiBatch_;
  std::vector<std::string> meshNames_;
  std::vector<InstanceBatcher::Box> cullBoxes_;  // by mesh id, around its vertices
  TextureId atlas_ = kNoTexture;
  CameraView camera_;
  SceneLighting lighting_;
  glm::ivec2 frameSize_{0};
  FrameStats stats_;
  bool ready_ = false;
  bool cull_ = true;
  bool targetFailed_ = false;
};

}  // namespace engine
