#include "app/WebRun.h"

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameSession.h"
#include "app/WindowRun.h"
#include "engine/core/Scene.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/TextEntry.h"
#include "engine/platform/WebHaptics.h"
#include "engine/platform/WebPage.h"
#include "engine/platform/WebSoftKeyboard.h"
#include "engine/storage/PreferenceStore.h"

namespace island {
namespace {

// The page's one game, and what it plays on; they live as long as the page.
std::unique_ptr<WindowGame> game;
engine::WebSoftKeyboard keyboard;
engine::WebHaptics vibration;
std::string reportText;

void Stop(const std::string& line) {
  emscripten_cancel_main_loop();
  std::cerr << "island: " << line << "\n";
  engine::WebPage::Say(line, /*error=*/true);
}

// One animation frame of the browser.
void Frame() {
  try {
    if (game->Step(emscripten_get_now() / 1000.0)) return;
    // Only --seconds or --frames end a game in a page: it finishes as a window's does.
    emscripten_cancel_main_loop();
    const int code = game->Finish();
    engine::WebPage::SaveToBrowser(true);
    if (code != 0) engine::WebPage::Say("the progress of this game could not be saved", true);
  } catch (const std::exception& e) {
    Stop(e.what());
  }
}

void SaveNow() {
  if (!game || game->openElsewhere()) return;
  game->run().session().SaveProgress();
  engine::WebPage::SaveToBrowser(true);
}

}  // namespace

int RunWeb(const IslandOptions& options) {
  game = std::make_unique<WindowGame>(options);
  if (!game->openElsewhere()) {
    GameSession& session = game->run().session();
    session.scene().Service<engine::TextEntry>().SetSoftKeyboard(&keyboard);
    session.device().haptics().ForwardTo(&vibration);
    // Every commit reaches the browser's storage within half a second; many in that time (a
    // stream of nuggets) make one copy.
    session.device().preferences().SetCommitListener([] { engine::WebPage::SaveToBrowser(false); });
  }
  // The browser calls Frame once per displayed frame (requestAnimationFrame), none while the
  // page is hidden.
  emscripten_set_main_loop(Frame, 0, /*simulate_infinite_loop=*/false);
  return 0;
}

}  // namespace island

// What the page calls (web/page.js).
extern "C" {

/// The run report so far (the --report JSON), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* island_report() {
  try {
    island::reportText = island::game ? island::game->Report().dump() : "null";
  } catch (const std::exception& e) {
    island::reportText = "null";
  }
  return island::reportText.c_str();
}

/// The page was hidden (1) or shown again (0): the game's background. Hidden, it saves at once.
EMSCRIPTEN_KEEPALIVE void island_set_background(int background) {
  if (!island::game) return;
  island::game->SetBackground(background != 0);
  if (background) island::SaveNow();
}

/// The page is going away (or may be frozen): what was played is saved now.
EMSCRIPTEN_KEEPALIVE void island_page_hide() { island::SaveNow(); }

}  // extern "C"
