#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/PixelBuffer.h"

namespace engine {

/// Turns the bytes of an image file (PNG) into RGBA pixels, with stb_image.
class ImageDecoder {
 public:
  /// Decodes `size` bytes into `out` (width, height, pixels; rows top first, 4 channels).
  /// False with a one-line reason in `error` when the bytes are not a readable image.
  static bool Decode(const uint8_t* bytes, size_t size, PixelBuffer& out, std::string* error);
};

}  // namespace engine
