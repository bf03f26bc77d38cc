#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/platform/Gl.h"
#include "engine/render/RenderShaders.h"

namespace engine {

UiRenderer::~UiRenderer() {
  for (const Slot& s : slots_)
    if (s.alive) glDeleteTextures(1, &s.name);
  if (white_) glDeleteTextures(1, &white_);
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The program is built first, so a shader failure returns before any GL object has been made here.
bool UiRenderer::Init(std::string* error) {
  const auto& ui = RenderShaders::Ui();
  if (!program_.Build(ui.name, RenderShaders::HeaderForCurrentContext(), ui.vertex, ui.fragment,
                      error)) {
    return false;
  }
  viewportUniform_ = program_.Uniform("u_viewport");
  textureUniform_ = program_.Uniform("u_texture");

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  const GLsizei stride = sizeof(UiVertex);
  // Locations 0 to 4 must agree with the inputs of the UI vertex shader. Each pointer call also
  // records the bound buffer in the vertex array, so vertices_ has to be bound by now.
  auto attribute = [&](GLuint location, GLint count, GLenum type, GLboolean normalised,
                       size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, count, type, normalised, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
  attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
  // Normalised: a byte of 255 reaches the shader as 1.0.
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, colour));
  attribute(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, outline));
  attribute(4, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, params));
  glBindVertexArray(0);

  // Plain-colour draws still need something bound to the sampler.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// An id is the slot index plus one, which leaves 0 free for kNoTexture. The pointer goes into
// slots_, so a later Store that grows the vector invalidates it.
const UiRenderer::Slot* UiRenderer::Find(TextureId texture) const {
  if (texture == kNoTexture || texture > slots_.size()) return nullptr;
  const Slot& s = slots_[texture - 1];
  return s.alive ? &s : nullptr;
}

// Takes the first dead slot before growing the table. Ids are therefore reused: once texture 3 is
// destroyed, the next one made may be 3 again, and a handle kept from before would name the new
// texture.
TextureId UiRenderer::Store(unsigned name, glm::ivec2 size, bool smooth) {
  Slot slot{name, size, smooth, true};
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].alive) {
      slots_[i] = slot;
      return TextureId(i + 1);
    }
  }
  slots_.push_back(slot);
  return TextureId(slots_.size());
}

// Expects exactly width * height * 4 bytes, which both callers check beforehand. Rewrites every
// level of a smooth texture, so an update leaves no old picture in the smaller ones.
void UiRenderer::Upload(const Slot& slot, std::span<const uint8_t> rgba) {
  // Rows arrive top-down, as pictures are stored; OpenGL wants the bottom row first so that
  // v = 0 is the bottom of the image. Premultiply in the same pass, so filtering never pulls
  // dark fringes out of transparent pixels.
  const size_t rowBytes = size_t(slot.size.x) * 4;
  const size_t rows = size_t(slot.size.y);
  scratch_.resize(rowBytes * rows);
  for (size_t row = 0; row < rows; ++row) {
    // With three rows, destination row 0 reads source row 2.
    const uint8_t* src = rgba.data() + (rows - 1 - row) * rowBytes;
    uint8_t* dst = scratch_.data() + row * rowBytes;
    for (size_t i = 0; i < rowBytes; i += 4) {
      const unsigned a = src[i + 3];
      // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves
      // the colour unchanged and alpha 0 makes it 0.
      for (size_t c = 0; c < 3; ++c) dst[i + c] = uint8_t((src[i + c] * a + 127) / 255);
      dst[i + 3] = uint8_t(a);
    }
  }
  glBindTexture(GL_TEXTURE_2D, slot.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot.size.x, slot.size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               scratch_.data());
  // Textures that are not smooth sample with GL_NEAREST, which reads level 0 alone.
  if (!slot.smooth) return;
  // The smaller levels are averaged here rather than by glGenerateMipmap: a driver may draw
  // them with a shader it builds on first use (on a CPU rasteriser that costs more than the
  // whole first frame), and the pictures are small. Averaging premultiplied pixels keeps
  // transparent edges clean.
  glm::ivec2 size = slot.size;
  int level = 0;
  // The chain has to run down to 1x1, or the mipmapped filter treats the texture as incomplete. A
  // 5x2 picture gives 2x1, then 1x1.
  while (size.x > 1 || size.y > 1) {
    const glm::ivec2 next = glm::max(size / 2, glm::ivec2(1));
    mipScratch_.resize(size_t(next.x) * size_t(next.y) * 4);
    for (int y = 0; y < next.y; ++y) {
      // Each texel averages two by two; an odd size leaves its last row or column out, and a
      // side of one pixel is read twice.
      const int y0 = std::min(2 * y, size.y - 1), y1 = std::min(2 * y + 1, size.y - 1);
      for (int x = 0; x < next.x; ++x) {
        const int x0 = std::min(2 * x, size.x - 1), x1 = std::min(2 * x + 1, size.x - 1);
        const uint8_t* a = &scratch_[(size_t(y0) * size_t(size.x) + size_t(x0)) * 4];
        const uint8_t* b = &scratch_[(size_t(y0) * size_t(size.x) + size_t(x1)) * 4];
        const uint8_t* c = &scratch_[(size_t(y1) * size_t(size.x) + size_t(x0)) * 4];
        const uint8_t* d = &scratch_[(size_t(y1) * size_t(size.x) + size_t(x1)) * 4];
        uint8_t* out = &mipScratch_[(size_t(y) * size_t(next.x) + size_t(x)) * 4];
        // The sum is done in int, so four bytes cannot overflow; the 2 rounds to nearest.
        for (int k = 0; k < 4; ++k) out[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    // The level just made becomes the source of the next, and the old source's storage is reused
    // for output.
    scratch_.swap(mipScratch_);
    size = next;
    glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 scratch_.data());
  }
}

TextureId UiRenderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                    bool smooth, std::string* error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error) {
      *error = "texture size " + std::to_string(width) + "x" + std::to_string(height) +
               " is outside 1..8192";
    }
    return kNoTexture;
  }
  const size_t expected = size_t(width) * size_t(height) * 4;
  if (rgba.size() != expected) {
    if (error) {
      *error = "texture " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
               std::to_string(expected) + " bytes of RGBA, got " + std::to_string(rgba.size());
    }
    return kNoTexture;
  }
  unsigned name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The slot comes first because Upload takes the GL name, size and filtering from it.
  const TextureId id = Store(name, {width, height}, smooth);
  Upload(slots_[id - 1], rgba);
  return id;
}

// One byte per pixel, width * height in all. Rows are uploaded in the order given, without the
// flip Upload does.
TextureId UiRenderer::CreateAlphaTexture(int width, int height, std::span<const uint8_t> pixels) {
  unsigned name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are tightly packed; with an alignment of 4, a row 5 pixels wide would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Marked smooth but without mipmaps, which the plain GL_LINEAR filter set above does not need.
  return Store(name, {width, height}, true);
}

// Replaces the pixels under the same id; the size is fixed at creation, so the byte count must
// match it.
bool UiRenderer::UpdateTexture(TextureId texture, std::span<const uint8_t> rgba,
                               std::string* error) {
  const Slot* slot = Find(texture);
  if (!slot) {
    if (error) *error = "texture " + std::to_string(texture) + " does not exist";
    return false;
  }
  const size_t expected = size_t(slot->size.x) * size_t(slot->size.y) * 4;
  if (rgba.size() != expected) {
    if (error) {
      *error = "texture " + std::to_string(texture) + " needs " + std::to_string(expected) +
               " bytes of RGBA, got " + std::to_string(rgba.size());
    }
    return false;
  }
  Upload(*slot, rgba);
  return true;
}

// Unknown and already destroyed ids are ignored.
void UiRenderer::DestroyTexture(TextureId texture) {
  if (!Find(texture)) return;
  Slot& s = slots_[texture - 1];
  glDeleteTextures(1, &s.name);
  s = Slot{};
}

glm::ivec2 UiRenderer::TextureSize(TextureId texture) const {
  const Slot* s = Find(texture);
  return s ? s->size : glm::ivec2(0);
}

size_t UiRenderer::TextureCount() const {
  return size_t(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.alive; }));
}

// Returns the number of draws issued; an empty batch returns before any GL state is touched.
// Afterwards blending and scissoring are off and depth writes on, but depth testing and face
// culling stay off, so a later 3D pass must enable them itself.
uint32_t UiRenderer::Render(const UiBatch& batch, glm::ivec2 viewport) {
  const auto vertices = batch.Vertices();
  if (vertices.empty()) return 0;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // Grows at least twofold so that a slowly growing UI does not resize each frame: 1500 vertices
  // after a capacity of 1024 give 2048.
  if (vertices.size() > vertexCapacity_) {
    vertexCapacity_ =
        std::max<size_t>(vertices.size(), std::max<size_t>(1024, vertexCapacity_ * 2));
  }
  // Passing null asks for fresh storage, so the driver need not wait for earlier draws still
  // reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_ * sizeof(UiVertex)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(UiVertex)),
                  vertices.data());

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source factor is one because colours are expected to be multiplied by alpha already.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(viewportUniform_, float(viewport.x), float(viewport.y));
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  uint32_t draws = 0;
  bool scissor = false;
  for (const UiBatch::Draw& d : batch.Draws()) {
    // The scissor test is switched only where clipping starts or stops, while the box itself is
    // set for each clipped draw.
    if (d.clipped != scissor) {
      scissor = d.clipped;
      if (scissor) {
        glEnable(GL_SCISSOR_TEST);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    if (d.clipped) {
      // Whole pixels that the clip rectangle covers at least half of, as rasterising would.
      const GLint x = GLint(std::lround(d.clip.x)), y = GLint(std::lround(d.clip.y));
      const GLint right = GLint(std::lround(d.clip.Right())),
                  top = GLint(std::lround(d.clip.Top()));
      // Edges are rounded, not the width: a clip from 10.4 to 20.6 becomes 10 to 21, 11 pixels
      // wide. The clamp matters because glScissor rejects negative sizes.
      glScissor(x, y, std::max(right - x, 0), std::max(top - y, 0));
    }
    const Slot* slot = Find(d.texture);
    // Plain-colour draws, and ids whose texture is gone, get the white texel.
    glBindTexture(GL_TEXTURE_2D, slot ? slot->name : white_);
    glDrawArrays(GL_TRIANGLES, GLint(d.first), GLsizei(d.count));
    ++draws;
  }
  // The last draw may have been clipped, and a scissor left on would also limit later clears.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  return draws;
}

}  // namespace engine
