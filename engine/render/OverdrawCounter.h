#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/render/ShaderProgram.h"

namespace engine {

/// Counts the fragments a frame's draws shade into each screen pixel: the draws go into a
/// target of their own whose stencil goes up by one for every fragment, and the stencil is then
/// read out through the colour (GLES 3.0 cannot read a stencil back directly). For tests and
/// benchmarks: it costs a frame's worth of drawing and a read-back.
/// Needs a current GL 3.3 (or GLES 3.0) context for its whole life.
class OverdrawCounter {
 public:
  /// Which fragments count.
  enum class Count {
    Shaded,      ///< those that pass the depth test in draw order (what an early depth test
                 ///< lets a GPU shade)
    Rasterised,  ///< every fragment rasterised, also those the depth test rejects
  };
  /// What one count found.
  struct Result {
    double perPixel = 0.0;   ///< fragments per screen pixel, on average
    uint32_t most = 0;       ///< the most fragments any one pixel got (255 and up read as 255)
    uint64_t fragments = 0;  ///< fragments in all
  };

  OverdrawCounter() = default;
  ~OverdrawCounter();
  OverdrawCounter(const OverdrawCounter&) = delete;
  OverdrawCounter& operator=(const OverdrawCounter&) = delete;

  /// Makes (or remakes, for a new size) the counting target; false with `error` when the
  /// driver cannot.
  bool Ensure(glm::ivec2 size, std::string* error);
  /// The counting target's framebuffer: draws that bind a target themselves must bind this.
  unsigned Framebuffer() const { return framebuffer_; }
  /// Binds the target, clears the count and turns counting on for the draws that follow.
  void Begin(Count count);
  /// Turns counting off, reads the count back and leaves the target bound.
  Result End();
  /// Gives the counting target's memory back (Ensure makes it again).
  void Release();

 private:
  ShaderProgram program_;
  int valueUniform_ = -1;
  unsigned framebuffer_ = 0, colour_ = 0, depthStencil_ = 0, vao_ = 0;
  glm::ivec2 size_{0};
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
