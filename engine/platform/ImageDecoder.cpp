#include "engine/platform/ImageDecoder.h"

#include <climits>

// The one place stb_image's implementation is compiled. Only PNG is needed, and files are
// read by Resources, so stb's own file reading stays out.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

bool ImageDecoder::Decode(const uint8_t* bytes, size_t size, PixelBuffer& out, std::string* error) {
  if (size == 0 || size > static_cast<size_t>(INT_MAX)) {
    if (error) *error = size == 0 ? "empty file" : "file too large";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) {
    if (error) *error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
