/*
 * Turns the game's current frame into a PNG. Take opens an offscreen window the size of the
 * scene's screen, sets up a renderer of its own with the island's art and rigs, draws the scene
 * and then the debug overlay, and leaves the capture to SaveFrame. SaveFrame can also be called
 * alone, with a renderer that has already drawn. A step that reports failure ends the work with a
 * std::runtime_error.
 */
#include "app/GameScreenshot.h"

#include <stdexcept>

#include "app/GameSession.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneView.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SoftwareGlDriver.h"
#include "game/art/CharacterRigs.h"
#include "game/art/IslandArt.h"

namespace island {

void GameScreenshot::SaveFrame(const engine::Renderer& renderer, const std::string& path) {
  const engine::RgbaImage image = renderer.Capture();
  std::string error;
  // An empty capture is refused before SavePng is called with the path.
  if (image.width <= 0 || image.height <= 0)
    throw std::runtime_error("cannot take the screenshot: no frame was drawn");
  if (!engine::Screenshot::SavePng(image, path, &error))
    throw std::runtime_error("cannot write the screenshot: " + error);
}

void GameScreenshot::Take(GameSession& session, const std::string& path) {
  engine::Scene& scene = session.scene();
  const glm::ivec2 screen = scene.input().screenSize();
  engine::SoftwareGlDriver::KeepLoaded();
  engine::WindowOptions options;
  options.offscreen = true;
  options.vsync = false;
  options.resizable = false;
  options.gles = session.options().gles;
  options.width = screen.x;
  options.height = screen.y;
  std::string error;
  std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open(options, &error);
  if (!window) throw std::runtime_error("cannot take the screenshot: " + error);
  // Declared after the window, so it is destroyed first, on a throw as well.
  engine::Renderer renderer;
  engine::Renderer::Options rendererOptions;
  rendererOptions.fontCacheFile = GameSession::FontCacheFile(session.options()).string();
  rendererOptions.fontAtlasFile = GameSession::BakedFontAtlasFile();
  if (!renderer.Init(rendererOptions, &error))
    throw std::runtime_error("cannot take the screenshot: renderer: " + error);
  const CharacterRigs& rigs = session.rigs();
  engine::SceneView view(renderer);
  // The || stops at the first failure, so the view is initialised only once the art is registered,
  // and error comes from the step that failed.
  if (!RegisterIslandArt(renderer, view.Looks(), &error) || !view.Init(&error))
    throw std::runtime_error("cannot take the screenshot: " + error);
  rigs.Install(renderer, view.World());
  // The picture is laid out for the drawable the window really has (the same as the game's
  // screen unless the driver refused that size).
  const glm::ivec2 drawable = window->DrawableSize();
  // This changes the session's own scene and is not put back afterwards.
  if (drawable != screen) scene.input().SetScreenSize(drawable);
  view.Draw(scene, drawable);
  engine::DebugOverlay overlay;
  if (!overlay.Init(nullptr, drawable, &error))
    throw std::runtime_error("cannot take the screenshot: " + error);
  overlay.Draw(scene, drawable, 0.0f);
  SaveFrame(renderer, path);
}

}  // namespace island
