#pragma once

#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

/// An 8-bit RGBA picture, rows from the top down (as image files store them).
struct RgbaImage {
  int width = 0;                ///< pixels
  int height = 0;               ///< pixels
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes, top row first

  /// The pixel at column x, row y counted from the TOP.
  glm::u8vec4 At(int x, int y) const {
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

}  // namespace engine
