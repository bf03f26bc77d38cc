/*
 * Owns a framebuffer with multisampled colour and depth render buffers, and copies its colour into
 * the window's framebuffer. Ensure has to succeed at a non-empty size before Bind, the drawing and
 * ResolveToWindow, which rely on the name and size it stored. The GL context must be current for
 * all of this, and also when a built target is destroyed.
 */
#include "engine/render/MultisampleTarget.h"

#include <algorithm>

#include "engine/platform/Gl.h"

namespace engine {

MultisampleTarget::~MultisampleTarget() { Release(); }

void MultisampleTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Release harmless and force the next Ensure to build anew.
  framebuffer_ = colour_ = depth_ = 0;
  size_ = {0, 0};
}

bool MultisampleTarget::Ensure(glm::ivec2 size, int samples, std::string* error) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = std::clamp(samples, 0, int(maxSamples));
  // Compared after clamping: a request for 8 samples where the driver allows 4 matches the stored
  // 4, so it does not rebuild on every call.
  if (framebuffer_ && size == size_ && samples == samples_) return true;
  Release();
  if (size.x <= 0 || size.y <= 0) return true;  // minimised: nothing to draw into
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    if (error) {
      *error = "frame target " + std::to_string(size.x) + "x" + std::to_string(size.y) + " with " +
               std::to_string(samples) + " samples is incomplete (status " +
               std::to_string(status) + ")";
    }
    return false;
  }
  size_ = size;
  samples_ = samples;
  return true;
}

void MultisampleTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_.x, size_.y);
}

void MultisampleTarget::ResolveToWindow() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Both rectangles have the same size because this blit cannot scale while it resolves samples;
  // depth is not copied.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
