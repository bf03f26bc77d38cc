#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>

// Our copy stays private to this file: the debug overlay's library calls the system's stb
// functions, whose packing context differs from the one this copy falls back to.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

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

// --- Stages of loading: read, check, choose, bake, pack, look up, kern -----------------------

// The whole file in one read (a character iterator is several times slower on a megabyte).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadFontFile(const std::string& path, std::string* error) {
  errno = 0;
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes && error)
    *error = "cannot read font " + path + ": " + std::strerror(errno ? errno : EIO);
  return bytes;
}

// A TrueType file starts with a 12-byte table directory; anything shorter is not one, and
// stb_truetype trusts its input, so the obvious cases are turned away before it reads.
bool CheckTrueType(const std::vector<uint8_t>& bytes, stbtt_fontinfo& info) {
  const bool looksLikeFont = bytes.size() >= 12 && (std::memcmp(bytes.data(), "\0\1\0\0", 4) == 0 ||
                                                    std::memcmp(bytes.data(), "true", 4) == 0 ||
                                                    std::memcmp(bytes.data(), "OTTO", 4) == 0);
  return looksLikeFont && stbtt_InitFont(&info, bytes.data(), 0) != 0;
}

// Every wanted code point the font has, '?' first as the stand-in for missing ones.
std::vector<Baked> ChooseGlyphs(const stbtt_fontinfo& info, float scale) {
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
  return baked;
}

// Distance fields are slow to make (every pixel measures every edge), so the glyphs are shared
// out over a few threads. Each thread reads the font through its own stb_truetype handle.
void BakeDistanceFields(const std::vector<uint8_t>& bytes, float scale, float pixelDistScale,
                        std::vector<Baked>& baked) {
  std::atomic<size_t> next{0};
  auto bake = [&] {
    stbtt_fontinfo local;
    stbtt_InitFont(&local, bytes.data(), 0);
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
}

// Shelf packing, tallest first, one pixel apart so bilinear filtering never bleeds. Returns
// each glyph's top-left corner and sets the atlas height (a multiple of 4).
std::vector<glm::ivec2> PackAtlas(const std::vector<Baked>& baked, int& atlasHeight) {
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
  atlasHeight = (y + shelf + 1 + 3) & ~3;
  return place;
}

// --- The atlas cache ------------------------------------------------------------------------

// Bumped whenever what is baked or how it is stored changes, so an old cache is rebuilt.
constexpr uint32_t kCacheFormat = 1;
constexpr char kCacheMagic[8] = {'I', 'S', 'L', 'F', 'O', 'N', 'T', '\n'};

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  return hash;
}

// What decides the atlas: the font's bytes and every setting of the bake.
uint64_t AtlasKey(const std::vector<uint8_t>& bytes, float bakeSize) {
  const int settings[] = {int(kCacheFormat), kPadding, kOnEdge, kAtlasWidth};
  uint64_t key = Fnv1a(bytes.data(), bytes.size());
  key = Fnv1a(settings, sizeof settings, key);
  key = Fnv1a(&bakeSize, sizeof bakeSize, key);
  return Fnv1a(kRanges, sizeof kRanges, key);
}

// Plain little writer and reader over bytes; the cache is this machine's own, so values are
// stored as the machine holds them, and a checksum guards against a damaged file.
struct Writer {
  std::vector<uint8_t> out;
  template <class T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
  }
  template <class T>
  void PutAll(const std::vector<T>& v) {
    Put(uint32_t(v.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    out.insert(out.end(), p, p + v.size() * sizeof(T));
  }
};

struct Reader {
  const std::vector<uint8_t>& in;
  size_t at = 0;
  bool ok = true;
  template <class T>
  T Get() {
    T v{};
    if (at + sizeof(T) > in.size()) {
      ok = false;
      return v;
    }
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
  template <class T>
  std::vector<T> GetAll(size_t most) {
    const uint32_t n = Get<uint32_t>();
    if (!ok || n > most || at + size_t(n) * sizeof(T) > in.size()) {
      ok = false;
      return {};
    }
    std::vector<T> v(n);
    std::memcpy(v.data(), in.data() + at, size_t(n) * sizeof(T));
    at += size_t(n) * sizeof(T);
    return v;
  }
};

}  // namespace

bool Font::Load(const std::string& path, std::string* error) { return Load(path, {}, error); }

bool Font::Load(const std::string& path, const std::filesystem::path& cacheFile,
                std::string* error) {
  return Load(path, cacheFile, {}, error);
}

bool Font::Load(const std::string& path, const std::filesystem::path& cacheFile,
                const std::filesystem::path& bakedFile, std::string* error) {
  std::optional<std::vector<uint8_t>> bytes = ReadFontFile(path, error);
  if (!bytes) return false;
  const uint64_t key = AtlasKey(*bytes, bakeSize_);
  if (!bakedFile.empty() && ReadCache(bakedFile, key, *bytes)) {
    fromCache_ = true;
    return true;
  }
  if (cacheFile.empty()) return LoadFromMemory(std::move(*bytes), path, error);
  if (ReadCache(cacheFile, key, *bytes)) {
    fromCache_ = true;
    return true;
  }
  if (!LoadFromMemory(std::move(*bytes), path, error)) return false;
  WriteCache(cacheFile, key);
  return true;
}

bool Font::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name, std::string* error) {
  fromCache_ = false;
  stbtt_fontinfo info;
  if (!CheckTrueType(bytes, info)) {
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

  std::vector<Baked> baked = ChooseGlyphs(info, scale);
  BakeDistanceFields(bytes_, scale, pixelDistScale, baked);
  if (baked.empty() || baked.front().codepoint != '?') {
    if (error) *error = "font has no usable glyphs: " + name;
    return false;
  }
  const std::vector<glm::ivec2> place = PackAtlas(baked, atlasHeight_);
  atlasWidth_ = kAtlasWidth;
  atlas_.assign(size_t(atlasWidth_) * size_t(atlasHeight_), 0);
  BuildLookup(baked, place);
  ReadKerning(&info, scale);
  return true;
}

template <class BakedList, class Places>
void Font::BuildLookup(const BakedList& baked, const Places& place) {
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
}

void Font::ReadKerning(const void* fontInfo, float scale) {
  const auto& info = *static_cast<const stbtt_fontinfo*>(fontInfo);
  kerning_.assign(95 * 95, 0);
  for (uint32_t a = 32; a < 127; ++a) {
    const int ga = stbtt_FindGlyphIndex(&info, int(a));
    for (uint32_t b = 32; b < 127; ++b) {
      const int gb = stbtt_FindGlyphIndex(&info, int(b));
      const float k = float(stbtt_GetGlyphKernAdvance(&info, ga, gb)) * scale * 4.0f;
      kerning_[(a - 32) * 95 + (b - 32)] = int8_t(std::clamp(std::lround(k), -127l, 127l));
    }
  }
}

bool Font::ReadCache(const std::filesystem::path& file, uint64_t key, std::vector<uint8_t>& bytes) {
  const std::optional<std::vector<uint8_t>> read = ReadWholeFile(file);
  if (!read) return false;  // not made yet
  const std::vector<uint8_t>& data = *read;
  if (data.size() < sizeof kCacheMagic + 16 ||
      std::memcmp(data.data(), kCacheMagic, sizeof kCacheMagic) != 0)
    return false;
  uint64_t sum = 0;
  std::memcpy(&sum, data.data() + data.size() - sizeof sum, sizeof sum);
  if (Fnv1a(data.data(), data.size() - sizeof sum) != sum) {
    LogWarning("font atlas cache " + file.string() + " is damaged: baking the font again");
    return false;
  }
  Reader r{data, sizeof kCacheMagic};
  if (r.Get<uint64_t>() != key) return false;  // another font or other settings: rebuild
  stbtt_fontinfo info;
  if (!CheckTrueType(bytes, info)) return false;
  Font f;
  f.bakeSize_ = r.Get<float>();
  f.ascent_ = r.Get<float>();
  f.descent_ = r.Get<float>();
  f.lineGap_ = r.Get<float>();
  f.distancePerPixel_ = r.Get<float>();
  f.atlasWidth_ = r.Get<int32_t>();
  f.atlasHeight_ = r.Get<int32_t>();
  f.glyphs_ = r.GetAll<Glyph>(0xffff);
  f.direct_ = r.GetAll<uint16_t>(kDirectCount);
  f.extraCodes_ = r.GetAll<uint32_t>(0xffff);
  f.extraIndex_ = r.GetAll<uint16_t>(0xffff);
  f.kerning_ = r.GetAll<int8_t>(95 * 95);
  f.atlas_ = r.GetAll<uint8_t>(size_t(kAtlasWidth) * 4096);
  const bool consistent = r.ok && r.at + sizeof sum == data.size() && !f.glyphs_.empty() &&
                          f.direct_.size() == kDirectCount &&
                          f.extraCodes_.size() == f.extraIndex_.size() &&
                          f.kerning_.size() == 95 * 95 && f.atlasWidth_ > 0 && f.atlasHeight_ > 0 &&
                          f.atlas_.size() == size_t(f.atlasWidth_) * size_t(f.atlasHeight_);
  if (!consistent) {
    LogWarning("font atlas cache " + file.string() + " is damaged: baking the font again");
    return false;
  }
  for (uint16_t slot : f.direct_)
    if (slot > f.glyphs_.size()) return false;
  for (uint16_t index : f.extraIndex_)
    if (index >= f.glyphs_.size()) return false;
  f.bytes_ = std::move(bytes);
  *this = std::move(f);
  return true;
}

void Font::WriteCache(const std::filesystem::path& file, uint64_t key) const {
  Writer w;
  w.out.insert(w.out.end(), kCacheMagic, kCacheMagic + sizeof kCacheMagic);
  w.Put(key);
  w.Put(bakeSize_);
  w.Put(ascent_);
  w.Put(descent_);
  w.Put(lineGap_);
  w.Put(distancePerPixel_);
  w.Put(int32_t(atlasWidth_));
  w.Put(int32_t(atlasHeight_));
  w.PutAll(glyphs_);
  w.PutAll(direct_);
  w.PutAll(extraCodes_);
  w.PutAll(extraIndex_);
  w.PutAll(kerning_);
  w.PutAll(atlas_);
  w.Put(Fnv1a(w.out.data(), w.out.size()));
  // Written beside and renamed over, so a crash mid-write never leaves half a cache.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.out.data()), std::streamsize(w.out.size()));
    if (!out) {
      LogWarning("cannot keep the font atlas in " + file.string() +
                 ": it will be baked again next time");
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    LogWarning("cannot keep the font atlas in " + file.string() + ": " + ec.message());
    std::filesystem::remove(temp, ec);
  }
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
