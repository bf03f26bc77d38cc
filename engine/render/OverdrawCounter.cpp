/*
 * Counts how many fragments land on each pixel, using the stencil buffer as a counter per pixel.
 * Ensure comes first, then Begin, the draws to be measured, and End, which turns the stencil
 * counts into red values, reads them back and sums them. End leaves this framebuffer bound, with
 * depth test, culling, scissor and blending off, so later drawing must set what it needs.
 */
#include "engine/render/OverdrawCounter.h"

#include <algorithm>

#include "engine/platform/Gl.h"
#include "engine/render/RenderShaders.h"

namespace engine {

OverdrawCounter::~OverdrawCounter() {
  Release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void OverdrawCounter::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  framebuffer_ = colour_ = depthStencil_ = 0;
  size_ = {0, 0};
}

bool OverdrawCounter::Ensure(glm::ivec2 size, std::string* error) {
  // The program and vertex array do not depend on the size, so they are made once and survive
  // Release.
  if (program_.Id() == 0) {
    const RenderShaders::Source& count = RenderShaders::Count();
    if (!program_.Build(count.name, RenderShaders::HeaderForCurrentContext(), count.vertex,
                        count.fragment, error)) {
      return false;
    }
    valueUniform_ = program_.Uniform("u_value");
    glGenVertexArrays(1, &vao_);
  }
  if (framebuffer_ && size == size_) return true;
  Release();
  if (size.x <= 0 || size.y <= 0) {
    if (error)
      *error = "overdraw target needs a size, got " + std::to_string(size.x) + "x" +
               std::to_string(size.y);
    return false;
  }
  // One sample a pixel: a multisampled frame still shades each fragment once.
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depthStencil_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    if (error) {
      *error = "overdraw target " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               " is incomplete (status " + std::to_string(status) + ")";
    }
    return false;
  }
  size_ = size;
  return true;
}

// Count::Shaded counts only fragments that pass the depth test; otherwise those it rejects count
// too. The measured draws must leave the stencil state alone and keep this framebuffer bound.
void OverdrawCounter::Begin(Count count) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_.x, size_.y);
  // glClear obeys the write masks, so both are opened first; a closed stencil mask would let old
  // counts remain.
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearStencil(0);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  // Up by one for each fragment that gets through (the count stops at 255).
  glStencilOp(GL_KEEP, count == Count::Shaded ? GL_KEEP : GL_INCR, GL_INCR);
}

OverdrawCounter::Result OverdrawCounter::End() {
  // The stencil into the red channel, a bit at a time: where bit b is set, add 2^b / 255.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_.x, size_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The draws below test the counts and must not change them.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  program_.Use();
  glBindVertexArray(vao_);
  // A pixel covered 5 times has bits 0 and 2 set, so it gains 1/255 and 4/255 and ends with a red
  // byte of 5.
  for (int bit = 0; bit < 8; ++bit) {
    glStencilFunc(GL_EQUAL, 1 << bit, GLuint(1 << bit));
    glUniform1f(valueUniform_, float(1 << bit) / 255.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);

  pixels_.resize(size_t(size_.x) * size_t(size_.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Rows are width * 4 bytes, already a multiple of 4, so they arrive without padding and fill
  // pixels_ exactly.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  Result result;
  // Only red holds a count, hence the step of 4. Four pixels with counts 0, 1, 2 and 5 give 8
  // fragments, most 5 and perPixel 2.0.
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    result.fragments += pixels_[i];
    result.most = std::max<uint32_t>(result.most, pixels_[i]);
  }
  const double pixels = double(size_.x) * double(size_.y);
  result.perPixel = pixels > 0.0 ? double(result.fragments) / pixels : 0.0;
  return result;
}

}  // namespace engine
