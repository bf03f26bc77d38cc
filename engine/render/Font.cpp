#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

// Our copy stays private to this file: the debug overlay's library calls the system's stb
// functions, whose packing context differs from the one this copy falls back to.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

constexpr int kPadding = 8;   // distance field reach around each glyph, atlas pixels
constexpr int kOnEdge = 128;  // stored value on the outline
constexpr int kAtlasWidth = 1024;

struct CodeRange {
  uint32_t first, last;
};

// What the game's texts and player names need: Latin with accents, Greek, Cyrillic, and the
// punctuation and symbols a tycoon screen shows (currency, arrows, stars, ticks).
constexpr CodeRange kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0x17F},    {0x391, 0x3C9},   {0x400, 0x45F},   {0x2013, 0x2014},
    {0x2018, 0x201E}, {0x2022, 0x2022}, {0x2026, 0x2026}, {0x20AC, 0x20AC}, {0x2190, 0x2193},
    {0x21E7, 0x21E7}, {0x232B, 0x232B}, {0x2605, 0x2606}, {0x2713, 0x2714}, {0x2764, 0x2764},
    {0x00D7, 0x00D7}, {0xFFFD, 0xFFFD}};

struct Baked {
  uint32_t codepoint;
  int glyphIndex;
  int width, height, xoff, yoff;
  float advance;
  std::vector<uint8_t> pixels;
};

}  // namespace

bool Font::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read font " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return LoadFromMemory(std::move(bytes), path, error);
}

bool Font::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name, std::string* error) {
  // A TrueType file starts with a 12-byte table directory; anything shorter is not one, and
  // stb_truetype trusts its input, so the obvious cases are turned away before it reads.
  const bool looksLikeFont = bytes.size() >= 12 && (std::memcmp(bytes.data(), "\0\1\0\0", 4) == 0 ||
                                                    std::memcmp(bytes.data(), "true", 4) == 0 ||
                                                    std::memcmp(bytes.data(), "OTTO", 4) == 0);
  stbtt_fontinfo info;
  if (!looksLikeFont || stbtt_InitFont(&info, bytes.data(), 0) == 0) {
    if (error) *error = "not a TrueType font: " + name;
    return false;
  }
  bytes_ = std::move(bytes);
  info.data = bytes_.data();  // the bytes moved; stb keeps a pointer into them

  // Sizes are em sizes, as font sizes are everywhere else.
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, bakeSize_);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  ascent_ = float(ascent) * scale;
  descent_ = float(descent) * scale;
  lineGap_ = float(lineGap) * scale;
  const float pixelDistScale = float(kOnEdge) / float(kPadding);
  distancePerPixel_ = pixelDistScale / 255.0f;

  // Bake every wanted glyph the font has; '?' first, as the stand-in for missing ones.
  std::vector<uint32_t> wanted{'?'};
  for (const CodeRange& r : kRanges)
    for (uint32_t c = r.first; c <= r.last; ++c)
      if (c != '?') wanted.push_back(c);
  std::vector<Baked> baked;
  baked.reserve(wanted.size());
  for (uint32_t codepoint : wanted) {
    const int index = stbtt_FindGlyphIndex(&info, int(codepoint));
    if (index == 0) continue;
    Baked b{codepoint, index, 0, 0, 0, 0, 0.0f, {}};
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    b.advance = float(advance) * scale;
    baked.push_back(std::move(b));
  }
  // Distance fields are slow to make (every pixel measures every edge), so the glyphs are
  // shared out over a few threads: start-up then takes a fraction of a second, not several.
  // Each thread reads the font through its own stb_truetype handle.
  std::atomic<size_t> next{0};
  auto bake = [&] {
    stbtt_fontinfo local;
    stbtt_InitFont(&local, bytes_.data(), 0);
    for (size_t i = next++; i < baked.size(); i = next++) {
      Baked& b = baked[i];
      unsigned char* sdf = stbtt_GetGlyphSDF(&local, scale, b.glyphIndex, kPadding, kOnEdge,
                                             pixelDistScale, &b.width, &b.height, &b.xoff, &b.yoff);
      if (sdf) {
        b.pixels.assign(sdf, sdf + size_t(b.width) * size_t(b.height));
        stbtt_FreeSDF(sdf, nullptr);
      } else {
        b.width = b.height = 0;
      }
    }
  };
  const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u) - 1;
  std::vector<std::thread> threads;
  try {
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(bake);
  } catch (const std::system_error&) {
    // No threads to be had: the calling thread does the rest alone.
  }
  bake();
  for (std::thread& t : threads) t.join();
  if (baked.empty() || baked.front().codepoint != '?') {
    if (error) *error = "font has no usable glyphs: " + name;
    return false;
  }

  // Shelf packing, tallest first, one pixel apart so bilinear filtering never bleeds.
  std::vector<size_t> order(baked.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return baked[a].height > baked[b].height; });
  std::vector<glm::ivec2> place(baked.size());
  int x = 1, y = 1, shelf = 0;
  for (size_t i : order) {
    const Baked& b = baked[i];
    if (b.width == 0) continue;
    if (x + b.width + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    place[i] = {x, y};
    x += b.width + 1;
    shelf = std::max(shelf, b.height);
  }
  atlasWidth_ = kAtlasWidth;
  atlasHeight_ = (y + shelf + 1 + 3) & ~3;
  atlas_.assign(size_t(atlasWidth_) * size_t(atlasHeight_), 0);

  glyphs_.clear();
  glyphs_.reserve(baked.size());
  direct_.assign(kDirectCount, 0);
  extraCodes_.clear();
  extraIndex_.clear();
  for (size_t i = 0; i < baked.size(); ++i) {
    const Baked& b = baked[i];
    Glyph g;
    g.codepoint = b.codepoint;
    g.advance = b.advance;
    if (b.width > 0) {
      for (int row = 0; row < b.height; ++row) {
        std::memcpy(&atlas_[size_t(place[i].y + row) * size_t(atlasWidth_) + size_t(place[i].x)],
                    &b.pixels[size_t(row) * size_t(b.width)], size_t(b.width));
      }
      g.offset = {float(b.xoff), float(-b.yoff)};
      g.size = {float(b.width), float(b.height)};
      // Row 0 of the atlas is v = 0, and a glyph's top row is stored first: its top is the
      // smaller v.
      g.uvMin = {float(place[i].x) / float(atlasWidth_),
                 float(place[i].y + b.height) / float(atlasHeight_)};
      g.uvMax = {float(place[i].x + b.width) / float(atlasWidth_),
                 float(place[i].y) / float(atlasHeight_)};
    }
    const uint16_t index = uint16_t(glyphs_.size());
    glyphs_.push_back(g);
    if (b.codepoint < kDirectCount) {
      direct_[b.codepoint] = uint16_t(index + 1);
    } else {
      extraCodes_.push_back(b.codepoint);
      extraIndex_.push_back(index);
    }
  }
  // The ranges are baked in ascending order above kDirectCount, so the lists stay sorted.

  kerning_.assign(95 * 95, 0);
  for (uint32_t a = 32; a < 127; ++a) {
    const int ga = stbtt_FindGlyphIndex(&info, int(a));
    for (uint32_t b = 32; b < 127; ++b) {
      const int gb = stbtt_FindGlyphIndex(&info, int(b));
      const float k = float(stbtt_GetGlyphKernAdvance(&info, ga, gb)) * scale * 4.0f;
      kerning_[(a - 32) * 95 + (b - 32)] = int8_t(std::clamp(std::lround(k), -127l, 127l));
    }
  }
  return true;
}

const Glyph& Font::Find(uint32_t codepoint) const {
  static const Glyph kNothing{};
  if (glyphs_.empty()) return kNothing;
  if (codepoint < kDirectCount) {
    const uint16_t slot = codepoint < direct_.size() ? direct_[codepoint] : 0;
    return slot ? glyphs_[slot - 1] : glyphs_[0];
  }
  const auto it = std::lower_bound(extraCodes_.begin(), extraCodes_.end(), codepoint);
  if (it != extraCodes_.end() && *it == codepoint)
    return glyphs_[extraIndex_[size_t(it - extraCodes_.begin())]];
  return glyphs_[0];
}

bool Font::Has(uint32_t codepoint) const {
  if (glyphs_.empty()) return false;
  return &Find(codepoint) != &glyphs_[0] || codepoint == '?';
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  if (left < 32 || left > 126 || right < 32 || right > 126 || kerning_.empty()) return 0.0f;
  return float(kerning_[(left - 32) * 95 + (right - 32)]) * 0.25f;
}

}  // namespace engine
