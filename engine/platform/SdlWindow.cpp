#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <atomic>
#include <string>

#include "engine/platform/Gl.h"
#include "engine/platform/StartupTimeline.h"

namespace engine {
namespace {

// SDL keeps one video subsystem per process, and the offscreen choice has to be made before it
// starts, so a second window (with possibly another driver) is refused rather than half-working.
std::atomic<bool> windowOpen{false};

Key KeyFromSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_AC_BACK:
      return Key::Back;
    default:
      return Key::Other;
  }
}

void Fail(std::string* error, WindowError* kind, WindowError what, const std::string& message) {
  if (error) *error = message;
  if (kind) *kind = what;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error,
                                           WindowError* kind) {
  if (kind) *kind = WindowError::None;
  if (windowOpen.exchange(true)) {
    Fail(error, kind, WindowError::AlreadyOpen, "cannot open a second window: one is already open");
    return nullptr;
  }
  struct Release {
    bool keep = false;
    ~Release() {
      if (!keep) windowOpen = false;
    }
  } release;

  if (options.width <= 0 || options.height <= 0) {
    Fail(error, kind, WindowError::WindowFailed,
         "cannot open a window of " + std::to_string(options.width) + "x" +
             std::to_string(options.height) + ": both sides must be positive");
    return nullptr;
  }

  // Touches must not also arrive as mouse clicks (and the reverse), or every tap counts twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // GLES goes through EGL on X11 as on phones (the hint is read when the video subsystem
  // starts, like the driver choice below).
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, options.gles ? "1" : "0");
  // The driver choice is a process-wide hint: reset it for a normal window so that an earlier
  // offscreen window (in tests) does not decide for this one. SDL_VIDEODRIVER still applies.
  if (options.offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail(error, kind, WindowError::VideoUnavailable,
         std::string("cannot start SDL video") + (options.offscreen ? " (offscreen driver)" : "") +
             ": " + SDL_GetError());
    return nullptr;
  }
  StartupTimeline::Mark("sdl video");

  std::unique_ptr<SdlWindow> self(new SdlWindow());
  self->offscreen_ = options.offscreen;
  self->gles_ = options.gles;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The renderer resolves its RGBA target into the window; GLES only blits between equal formats.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.gles ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The renderer draws into its own multisampled target and resolves into the window, so the
  // window itself needs no samples (the offscreen driver offers none anyway).
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, flags);
  if (!window) {
    Fail(error, kind, WindowError::WindowFailed,
         std::string("cannot create the window: ") + SDL_GetError());
    return nullptr;  // the destructor stops the subsystem
  }
  self->window_ = window;
  self->windowId_ = SDL_GetWindowID(window);
  StartupTimeline::Mark("window");

  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    Fail(error, kind, WindowError::ContextUnavailable,
         std::string("cannot create an ") + (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
             " context: " + SDL_GetError());
    return nullptr;  // the destructor closes the window and the subsystem
  }
  self->context_ = context;
  StartupTimeline::Mark("gl context");
  const int needed = options.gles ? 30 : 33;
  if (gl::IsDesktop() == options.gles || gl::Version() < needed) {
    Fail(error, kind, WindowError::ContextUnavailable,
         std::string("the context is ") + (gl::IsDesktop() ? "OpenGL " : "OpenGL ES ") +
             std::to_string(gl::Version() / 10) + "." + std::to_string(gl::Version() % 10) + ", " +
             (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed");
    return nullptr;
  }
  // Adaptive vsync first (no stutter when a frame is late), plain vsync if that is refused;
  // a driver without either simply runs unsynchronised.
  if (options.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  release.keep = true;
  return self;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  windowOpen = false;
}

void SdlWindow::PollEvents(std::vector<WindowEvent>& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (listener_) listener_(&event);
    Translate(&event, out);
  }
}

void SdlWindow::Translate(const void* sdlEvent, std::vector<WindowEvent>& out) const {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  const glm::ivec2 windowSize = WindowSize();
  const glm::ivec2 drawable = DrawableSize();
  // Mouse coordinates are window coordinates from the top-left; the game wants drawable pixels
  // from the bottom-left. The pixel centre is used so that the top row maps inside the screen.
  auto fromMouse = [&](int x, int y) {
    const float sx = windowSize.x > 0 ? float(drawable.x) / float(windowSize.x) : 1.0f;
    const float sy = windowSize.y > 0 ? float(drawable.y) / float(windowSize.y) : 1.0f;
    return glm::vec2((float(x) + 0.5f) * sx, (float(windowSize.y) - (float(y) + 0.5f)) * sy);
  };
  // Finger positions are normalised to the window, 0..1 from the top-left.
  auto fromTouch = [&](float x, float y) {
    return glm::vec2(x * float(drawable.x), (1.0f - y) * float(drawable.y));
  };
  auto push = [&](WindowEventType type) -> WindowEvent& {
    out.push_back(WindowEvent{});
    out.back().type = type;
    return out.back();
  };

  switch (e.type) {
    case SDL_QUIT:
      push(WindowEventType::Quit);
      break;
    case SDL_APP_TERMINATING:
      push(WindowEventType::Quit);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      push(WindowEventType::EnteringBackground);
      break;
    case SDL_APP_DIDENTERBACKGROUND:
      push(WindowEventType::Minimised);
      break;
    case SDL_APP_LOWMEMORY:
      push(WindowEventType::LowMemory);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      push(WindowEventType::Restored);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId_) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          push(WindowEventType::Quit);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          push(WindowEventType::FocusGained);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          push(WindowEventType::FocusLost);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          push(WindowEventType::Minimised);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          push(WindowEventType::Restored);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          push(WindowEventType::Resized).size = drawable;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      push(e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown
                                         : WindowEventType::PointerUp)
          .position = fromMouse(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      push(WindowEventType::PointerMove).position = fromMouse(e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const WindowEventType type = e.type == SDL_FINGERDOWN ? WindowEventType::PointerDown
                                   : e.type == SDL_FINGERUP ? WindowEventType::PointerUp
                                                            : WindowEventType::PointerMove;
      WindowEvent& ev = push(type);
      ev.touch = true;
      ev.pointerId = int64_t(e.tfinger.fingerId);
      ev.position = fromTouch(e.tfinger.x, e.tfinger.y);
      break;
    }
    case SDL_KEYDOWN: {
      WindowEvent& ev = push(WindowEventType::KeyDown);
      ev.keycode = e.key.keysym.sym;
      ev.key = KeyFromSdl(e.key.keysym.sym);
      ev.repeat = e.key.repeat != 0;
      // Escape on a desktop and the back key on a phone both mean "leave"; a held key's
      // repeats must not send a second quit.
      if ((ev.key == Key::Escape || ev.key == Key::Back) && !ev.repeat) {
        push(WindowEventType::Quit);
      }
      break;
    }
    case SDL_TEXTINPUT:
      // Already composed by the system (dead keys, input methods): UTF-8, one or more
      // characters.
      push(WindowEventType::TextInput).text = e.text.text;
      break;
    case SDL_KEYUP: {
      WindowEvent& ev = push(WindowEventType::KeyUp);
      ev.keycode = e.key.keysym.sym;
      ev.key = KeyFromSdl(e.key.keysym.sym);
      break;
    }
    default:
      break;
  }
}

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

glm::ivec2 SdlWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

void SdlWindow::SetSize(int width, int height) {
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

std::string SdlWindow::VideoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

bool SdlWindow::IsSoftwareRasteriser() const {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  const std::string name = renderer;
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window_), &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

std::string SdlWindow::GlDescription() const {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace engine
