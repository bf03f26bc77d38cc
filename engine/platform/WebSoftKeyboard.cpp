/*
 * Scales the strip hidden below the visual viewport from CSS to canvas pixels: 300 hidden, with a
 * canvas 800 CSS pixels high and 1600 pixels tall, gives 600.
 */
#include "engine/platform/WebSoftKeyboard.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, island_keyboard_pixels, (), {
  var viewport = window.visualViewport;
  var canvas = Module['canvas'];
  if (!viewport || !canvas) return 0;
  var hidden = window.innerHeight - (viewport.height + viewport.offsetTop);
  var rect = canvas.getBoundingClientRect();
  if (hidden <= 1 || rect.height <= 0) return 0;
  return Math.round(hidden * canvas.height / rect.height);
});
// clang-format on

namespace engine {

int WebSoftKeyboard::Height(bool) const { return island_keyboard_pixels(); }

}  // namespace engine
