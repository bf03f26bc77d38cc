#pragma once

#include <glm/vec2.hpp>
#include <string_view>

namespace engine {

/// The browser page the game runs in (web/index.html and web/page.js), as the program sees
/// it. Only in a build for the browser.
class WebPage {
 public:
  /// Whether the program runs in a browser's page (not under node).
  static bool InBrowser();
  /// The pixels the page wants the canvas drawn at now: its size on the screen at the
  /// device's pixel ratio, capped where more pixels would cost frames.
  static glm::ivec2 CanvasSize();
  /// Whether this tab writes the progress: the first tab of the game does; a second one plays
  /// from what was saved and keeps nothing (the page has told the player so).
  static bool IsWriter();
  /// Tells the page that the first frame is on the screen: the loading screen goes.
  static void FirstFrameShown();
  /// Shows one line to the player over the game (an error stays, anything else fades).
  static void Say(std::string_view text, bool error = false);
  /// Vibrates for `ms` milliseconds where the browser can and the player has touched the
  /// page (browsers refuse vibration before that).
  static void Vibrate(int ms);
  /// Copies the saved files into the browser's storage: at once, or within half a second
  /// (many commits in that time make one copy). Nothing in a tab that does not write.
  static void SaveToBrowser(bool now);
};

}  // namespace engine
