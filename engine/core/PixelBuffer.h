#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <string>
#include <vector>

namespace engine {

/// An 8-bit RGBA picture in memory, rows from the top down (as image files store them). Loaded
/// images, sprites and raw-image textures share this one type; drawing uploads it as a texture.
struct PixelBuffer {
  std::string
      name;  ///< The picture's own name: a file stem ("button_yellow") or one given by code.
  std::string resource;  ///< Resource name it is found under ("Buttons/button_yellow"); "" when
                         ///< made ad hoc.
  int width = 0;         ///< Pixels.
  int height = 0;        ///< Pixels.
  std::vector<uint8_t> pixels;  ///< width * height * 4 bytes, top row first.
  uint64_t version = 1;  ///< Bumped by whoever edits `pixels`, so drawing knows to upload again.

  /// The pixel at column x, row y counted from the top.
  glm::u8vec4 At(int x, int y) const {
    const uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

}  // namespace engine
