#pragma once

#include <glm/vec2.hpp>
#include <string>

namespace engine {

/// An off-screen multisampled colour and depth target the frame is drawn into, resolved into
/// the window at the end. Low-poly edges and thin UI lines need the smoothing, and the window
/// (or the offscreen driver) is not asked for samples of its own.
class MultisampleTarget {
 public:
  MultisampleTarget() = default;
  ~MultisampleTarget();
  MultisampleTarget(const MultisampleTarget&) = delete;
  MultisampleTarget& operator=(const MultisampleTarget&) = delete;

  /// Makes (or remakes, when the size changed) the target; `samples` is clamped to what the
  /// driver allows. Only allocates when the size changes.
  bool Ensure(glm::ivec2 size, int samples, std::string* error);
  /// The GL framebuffer name (0 before Ensure).
  unsigned Framebuffer() const { return framebuffer_; }
  /// Binds it for drawing.
  void Bind() const;
  /// Copies (resolving samples) into the window's framebuffer.
  void ResolveToWindow() const;
  /// Current size in pixels.
  glm::ivec2 Size() const { return size_; }
  /// Samples per pixel actually in use.
  int Samples() const { return samples_; }

 private:
  void Release();

  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
  glm::ivec2 size_{0};
  int samples_ = 0;
};

}  // namespace engine
