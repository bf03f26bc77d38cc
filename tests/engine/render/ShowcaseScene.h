#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine::test {

/// A small island scene drawn through the public Renderer API: what the screenshot tests
/// look at, and a fair sample of what the game will submit.
class ShowcaseScene {
 public:
  /// What to include, so tests can compare frames with and without a part.
  struct Parts {
    bool world = true;       ///< island, sea, palms, buildings, props
    bool centreMesh = true;  ///< the player character in the middle of the screen
    bool text = true;        ///< the labels
    bool panels = true;      ///< UI rectangles, bars and the button
  };

  /// Makes the button texture; needs the renderer initialised.
  explicit ShowcaseScene(Renderer& renderer);
  /// Submits one frame (between the caller's BeginFrame and EndFrame).
  void Draw(const Parts& parts);
  /// The screen rectangle the coin label is drawn in.
  static Rect CoinLabelRect(glm::ivec2 screen);
  /// The camera the scene is seen through.
  static CameraView ViewCamera();

 private:
  void DrawWorld(bool centreMesh);
  void DrawUi(const Parts& parts);
  MeshId Mesh(const char* name) const;

  Renderer& renderer_;
  Sprite button_;
  Sprite disc_;
};

}  // namespace engine::test
