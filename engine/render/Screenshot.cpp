#include "engine/render/Screenshot.h"

#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Gl.h"

namespace {

// PNG rows go through zlib at its fastest level: with the filter below a 1080 x 1920
// screenshot is written four times faster than with stb's own compressor, and comes out smaller.
unsigned char* FastDeflate(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf bound = compressBound(uLong(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, uLong(size), Z_BEST_SPEED) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = int(bound);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS FastDeflate
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

RgbaImage Screenshot::Capture(glm::ivec2 size) {
  RgbaImage image;
  if (size.x <= 0 || size.y <= 0) return image;
  image.width = size.x;
  image.height = size.y;
  const size_t rowBytes = size_t(size.x) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * size_t(size.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.pixels.resize(bottomUp.size());
  for (int row = 0; row < size.y; ++row) {
    std::memcpy(&image.pixels[size_t(row) * rowBytes],
                &bottomUp[size_t(size.y - 1 - row) * rowBytes], rowBytes);
  }
  // The screen is opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool Screenshot::SavePng(const RgbaImage& image, const std::string& path, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
    if (error) *error = "cannot save " + path + ": the image is empty or its size is inconsistent";
    return false;
  }
  // The partial file is this writer's own: two programs saving the same picture at once (the
  // GL and GLES runs of one test, a window and a tool) must not rename each other's half.
  static std::atomic<unsigned> serial{0};
  const std::string temporary =
      path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
  // Every row filtered as the difference to the row above: trying all five filters per row
  // (stb's default) costs more than it saves on pictures of flat-shaded scenes.
  stbi_write_force_png_filter = 2;
  // stb's own file writer does not look at what writing and closing the file say, so a full
  // disk would leave an empty picture taken for a good one: the bytes go through our own.
  struct Out {
    std::FILE* file;
    bool ok;
  } out{std::fopen(temporary.c_str(), "wb"), true};
  if (!out.file) {
    if (error) *error = "cannot write PNG " + path + ": " + std::strerror(errno);
    return false;
  }
  const int encoded = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        Out& o = *static_cast<Out*>(context);
        if (o.ok && std::fwrite(data, 1, static_cast<size_t>(size), o.file) != size_t(size))
          o.ok = false;
      },
      &out, image.width, image.height, 4, image.pixels.data(), image.width * 4);
  const bool flushed = std::fflush(out.file) == 0;
  const int saved = errno;
  const bool closed = std::fclose(out.file) == 0;
  if (!encoded || !out.ok || !flushed || !closed) {
    if (error) *error = "cannot write PNG " + path + ": " + std::strerror(saved ? saved : errno);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot write PNG " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
