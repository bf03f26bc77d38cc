#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/render/RgbaImage.h"

namespace engine {

/// Reads the finished frame back and writes it as PNG (with stb_image_write).
class Screenshot {
 public:
  /// Reads `size` pixels from the window's back buffer: call after the frame is drawn and
  /// before it is swapped. Rows come out top-down and fully opaque.
  static RgbaImage Capture(glm::ivec2 size);
  /// Writes the image as PNG, through a temporary file so a failed write never leaves half a
  /// picture at `path`. On failure returns false with a one-line `error`.
  static bool SavePng(const RgbaImage& image, const std::string& path, std::string* error);
};

}  // namespace engine
