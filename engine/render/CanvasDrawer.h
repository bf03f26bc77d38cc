#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/TextureCache.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Renderer;
class Scene;
struct UiDrawItem;

/// Draws a scene's canvases: builds its UiDrawList and turns every item into renderer UI
/// (images with their sprites, colours and fills, raw images, plain and rich-text labels), in
/// the list's back-to-front order and clipping.
class CanvasDrawer {
 public:
  /// Draws with `renderer`, which must outlive the drawer.
  explicit CanvasDrawer(Renderer& renderer);

  /// Builds the scene's draw list and adds it to the renderer's frame (between BeginFrame and
  /// EndFrame, after the world is drawn).
  void Draw(Scene& scene);
  /// Adds an already built list to the renderer's frame.
  void Draw(const UiDrawList& list);

  /// The list of the last Draw(Scene&).
  const UiDrawList& List() const { return list_; }
  /// The picture textures.
  const TextureCache& Textures() const { return textures_; }
  /// Frees the textures of pictures the last frame did not show (TextureCache::DropUnseen).
  size_t DropUnseenTextures() { return textures_.DropUnseen(); }
  /// Items drawn by the last Draw.
  uint32_t LastItemCount() const { return items_; }

  /// Share of a sprite's shorter side kept unstretched at each edge, so rounded corners stay
  /// round however a panel or button is stretched.
  static constexpr float kSliceBorder = 0.375f;

 private:
  void DrawItem(const UiDrawItem& item);

  Renderer& renderer_;
  TextureCache textures_;
  UiDrawList list_;
  std::string markup_;
  uint32_t items_ = 0;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);  // lifetime token
};

}  // namespace engine
