#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What happened, as the game sees it; the same for a mouse and a finger.
enum class WindowEventType {
  PointerDown,  ///< left mouse button or a finger went down
  PointerMove,  ///< a held pointer moved (mouse moves with no button held are not reported)
  PointerUp,    ///< the button or finger was released (or the touch was cancelled)
  KeyDown,      ///< a key was pressed (repeats are flagged)
  TextInput,    ///< text was typed (UTF-8, composed by the system's keyboard or input method)
  KeyUp,        ///< a key was released
  FocusGained,  ///< the window got keyboard focus
  FocusLost,    ///< the window lost keyboard focus
  EnteringBackground,  ///< the phone is about to send the app to the background (save now)
  Minimised,           ///< the window was minimised, or the app went to the background
  Restored,   ///< the window came back from minimised, or the app returned to the foreground
  Resized,    ///< the drawable size changed
  LowMemory,  ///< the system is short of memory: drop what can be rebuilt
  Quit,       ///< the window was closed, Escape / the phone's back key was pressed, or the system
              ///< is ending the app
};

/// The few keys the game and the debug controls name; anything else is `Other` with its keycode.
enum class Key { Other, Escape, Enter, Space, Backspace, Tab, Left, Right, Up, Down, Back };

/// One input or window event in plain data, free of SDL types.
struct WindowEvent {
  WindowEventType type = WindowEventType::Quit;
  bool touch = false;        ///< pointer events: true for a finger, false for the mouse
  int64_t pointerId = 0;     ///< pointer events: 0 for the mouse, the finger id for a touch
  glm::vec2 position{0.0f};  ///< pointer events: drawable pixels, origin bottom-left, y up
  Key key = Key::Other;      ///< KeyDown, KeyUp: the key
  int32_t keycode = 0;       ///< KeyDown, KeyUp: SDL keycode, passed through unchanged
  bool repeat = false;       ///< KeyDown: true for an auto-repeat of a held key
  glm::ivec2 size{0};        ///< Resized: the new drawable size in pixels
  std::string text;          ///< TextInput: the typed characters, UTF-8
};

/// Phones only speak OpenGL ES; desktops default to desktop GL.
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if defined(__ANDROID__) || (defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
inline constexpr bool kGlesByDefault = true;
#else
inline constexpr bool kGlesByDefault = false;
#endif

/// How to open the window.
struct WindowOptions {
  std::string title;       ///< window title
  int width = 540;         ///< window width in screen coordinates (portrait by default)
  int height = 960;        ///< window height in screen coordinates
  bool offscreen = false;  ///< no display needed: SDL's offscreen driver, hidden, GL still works
  bool vsync = true;       ///< wait for the display's refresh on SwapBuffers (where supported)
  bool resizable = true;   ///< the player may resize the window
  bool gles = kGlesByDefault;  ///< an OpenGL ES 3.0 context instead of desktop GL 3.3 core
  /// A drawable at the display's pixel density (more pixels than the window's size on HiDPI
  /// screens); off where the platform sizes the drawable itself (a browser page's canvas).
  bool highDpi = true;
};

/// Why Open failed, so callers (and tests) can tell "no display here" from a real fault.
enum class WindowError {
  None,
  VideoUnavailable,    ///< no video driver could start (no display, or no offscreen driver)
  ContextUnavailable,  ///< the window opened but no GL 3.3 core (or GLES 3.0) context was made
  AlreadyOpen,         ///< only one window may be open in a process
  WindowFailed,        ///< SDL could not create the window for another reason
};

/// An SDL2 window with a current OpenGL 3.3 core or OpenGL ES 3.0 context, and its events as
/// plain structs.
/// One window per process; the context stays current on the thread that opened it.
class SdlWindow {
 public:
  /// Opens the window and makes its context current. On failure returns null, fills `error`
  /// (one line) and `kind` when given.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error,
                                         WindowError* kind = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Appends every pending event to `out` (it does not clear it, so callers can reuse a list).
  void PollEvents(std::vector<WindowEvent>& out);
  /// Shows the frame that was drawn.
  void SwapBuffers();
  /// Size of the GL drawable in pixels (larger than WindowSize on HiDPI screens).
  glm::ivec2 DrawableSize() const;
  /// Size of the window in screen coordinates, as the OS counts them.
  glm::ivec2 WindowSize() const;
  /// Resizes the window (screen coordinates); a Resized event follows.
  void SetSize(int width, int height);
  /// True when opened with the offscreen driver.
  bool IsOffscreen() const { return offscreen_; }
  /// Name of the SDL video driver in use ("x11", "wayland", "offscreen", ...).
  std::string VideoDriver() const;
  /// The GL_VERSION and GL_RENDERER strings of the context, for logs.
  std::string GlDescription() const;
  /// The SDL_Window and SDL_GLContext, for libraries that take them (the debug overlay).
  void* NativeWindow() const { return window_; }
  void* NativeContext() const { return context_; }
  /// Called with every raw SDL_Event that PollEvents takes, before it is translated (the
  /// debug overlay reads its input there). An empty function removes the listener.
  void SetEventListener(std::function<void(const void* sdlEvent)> listener) {
    listener_ = std::move(listener);
  }
  /// True when the context draws on the CPU (Mesa's llvmpipe or softpipe), where every pixel
  /// sample costs processor time.
  bool IsSoftwareRasteriser() const;
  /// True when the context is OpenGL ES.
  bool IsGles() const { return gles_; }
  /// Refresh rate of the display the window is on, Hz; 0 when the system does not say.
  int RefreshRate() const;

 private:
  SdlWindow() = default;
  void Translate(const void* sdlEvent, std::vector<WindowEvent>& out) const;

  void* window_ = nullptr;   // SDL_Window*, kept opaque so this header needs no SDL
  void* context_ = nullptr;  // SDL_GLContext
  uint32_t windowId_ = 0;
  bool offscreen_ = false;
  std::function<void(const void*)> listener_;
  bool gles_ = false;
};

}  // namespace engine
