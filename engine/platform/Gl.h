#pragma once

// The OpenGL API the engine draws with. On the desktop epoxy resolves it at run time (desktop
// GL 3.3, or OpenGL ES 3.0 with --gles); in the browser WebGL 2, which is OpenGL ES 3.0, is
// linked directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// Whether the current context is desktop OpenGL (else OpenGL ES).
inline bool IsDesktop() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

/// The current context's version, major * 10 + minor (33 for 3.3).
inline int Version() {
#ifdef __EMSCRIPTEN__
  return 30;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace engine::gl
