/*
 * Wraps the page's JavaScript for the rest of the program: each WebPage method calls one EM_JS
 * function, which reads settings from Module or calls hooks on window.island. A hook the page did
 * not install is skipped or replaced by a default. Saving keeps state between calls, a timer and a
 * failure flag, both stored on Module.
 */
#include "engine/platform/WebPage.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(int, island_in_browser, (), {
  return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0;
});

// Returns both sizes in one int, width in the upper 16 bits: 1280 by 720 becomes 83886800. The
// clamp to 32767 keeps the sign bit clear, so the shift in CanvasSize gives the width back
// unchanged, and neither size is ever 0.
EM_JS(int, island_canvas_size, (), {
  var size = Module['islandCanvasSize'] ? Module['islandCanvasSize']()
                                        : { width: Module['canvas'].width, height: Module['canvas'].height };
  var w = Math.max(1, Math.min(32767, size.width | 0));
  var h = Math.max(1, Math.min(32767, size.height | 0));
  return (w << 16) | h;
});

// Only an explicit false makes a tab a reader; a page that sets nothing gets a writer.
EM_JS(int, island_is_writer, (), {
  return Module['islandWriter'] === false ? 0 : 1;
});

EM_JS(void, island_first_frame, (), {
  if (typeof window !== 'undefined' && window.island && window.island.firstFrame) window.island.firstFrame();
});

EM_JS(void, island_say, (const char* text, int error), {
  var line = UTF8ToString(text);
  if (typeof window !== 'undefined' && window.island && window.island.say) window.island.say(line, !!error);
  else console.log(line);
});

EM_JS(void, island_vibrate, (int ms), {
  if (typeof navigator === 'undefined' || !navigator.vibrate) return;
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  try { navigator.vibrate(ms); } catch (e) {}
});

EM_JS(void, island_save_to_browser, (int now), {
  var storage = Module['islandStorage'];
  if (Module['islandWriter'] === false || !storage) return;
  var sync = function () {
    Module['islandSaveTimer'] = 0;
    // A failure is told to the player once, then stays quiet until a sync succeeds and clears the
    // flag.
    storage.sync().then(function () { Module['islandSaveFailed'] = false; }, function (e) {
      if (Module['islandSaveFailed']) return;
      Module['islandSaveFailed'] = true;
      var line = 'Your progress could not be kept in this browser (' + ((e && e.message) || e) + ')';
      if (typeof window !== 'undefined' && window.island && window.island.say) window.island.say(line, true);
    });
  };
  if (now) {
    // The immediate copy replaces the waiting one, which would otherwise run a second time.
    if (Module['islandSaveTimer']) clearTimeout(Module['islandSaveTimer']);
    sync();
  } else if (!Module['islandSaveTimer']) {
    // A waiting timer is not restarted, so calls at 0, 200 and 400 ms give one sync at 500 ms, and
    // steady calls cannot postpone it.
    Module['islandSaveTimer'] = setTimeout(sync, 500);
  }
});
// clang-format on

namespace engine {

bool WebPage::InBrowser() { return island_in_browser() != 0; }

glm::ivec2 WebPage::CanvasSize() {
  const int packed = island_canvas_size();
  return {packed >> 16, packed & 0xffff};
}

bool WebPage::IsWriter() { return island_is_writer() != 0; }

void WebPage::FirstFrameShown() { island_first_frame(); }

void WebPage::Say(std::string_view text, bool error) {
  // The view need not end in a zero byte, which UTF8ToString relies on, hence the copy.
  const std::string line(text);
  island_say(line.c_str(), error ? 1 : 0);
}

void WebPage::Vibrate(int ms) { island_vibrate(ms); }

void WebPage::SaveToBrowser(bool now) { island_save_to_browser(now ? 1 : 0); }

}  // namespace engine
