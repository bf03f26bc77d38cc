#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

/// One glyph in the atlas. Lengths are in atlas pixels at the bake size; scale by
/// (text size / BakeSize()) to draw.
struct Glyph {
  float advance = 0.0f;    ///< pen advance after this glyph
  glm::vec2 offset{0.0f};  ///< from the pen on the baseline to the quad's top-left, y up
  glm::vec2 size{0.0f};    ///< quad size (0 for blanks such as space)
  glm::vec2 uvMin{0.0f};   ///< atlas coordinates 0..1 of the quad's bottom-left
  glm::vec2 uvMax{0.0f};   ///< atlas coordinates 0..1 of the quad's top-right
  uint32_t codepoint = 0;  ///< the character this glyph draws
};

/// A TrueType font baked into a signed-distance-field atlas with stb_truetype, so one atlas
/// draws crisp text at any size and outlines come for free. Latin (with accents), Greek,
/// Cyrillic and common symbols are baked once at load; anything else draws as '?'.
class Font {
 public:
  /// Reads and bakes a .ttf file. On failure returns false with a one-line `error`.
  bool Load(const std::string& path, std::string* error);
  /// The same, keeping the baked atlas in `cacheFile` (empty: no cache): a cache made from the
  /// same font bytes with the same bake settings is read instead of baking, anything else
  /// (another font, other settings, a damaged file) is baked and the cache written anew.
  bool Load(const std::string& path, const std::filesystem::path& cacheFile, std::string* error);
  /// The same, first trying `bakedFile`, an atlas baked ahead of time (at build time) in the
  /// cache's format: used when it was made from these font bytes with these settings, passed
  /// over (for the cache, then a bake) when not, or when missing or damaged.
  bool Load(const std::string& path, const std::filesystem::path& cacheFile,
            const std::filesystem::path& bakedFile, std::string* error);
  /// Bakes a font already in memory (the bytes are kept).
  bool LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name, std::string* error);

  /// The glyph for a code point; the fallback glyph when the font lacks it.
  const Glyph& Find(uint32_t codepoint) const;
  /// True when the font has its own glyph for the code point.
  bool Has(uint32_t codepoint) const;
  /// Extra advance between two code points (kerning), atlas pixels; 0 outside ASCII.
  float Kerning(uint32_t left, uint32_t right) const;

  /// Pixel size the glyphs were baked at.
  float BakeSize() const { return bakeSize_; }
  /// Baseline to the top of the tallest glyphs, atlas pixels (positive).
  float Ascent() const { return ascent_; }
  /// Baseline to the bottom of the lowest glyphs, atlas pixels (negative).
  float Descent() const { return descent_; }
  /// Extra space between lines, atlas pixels.
  float LineGap() const { return lineGap_; }
  /// How far one atlas pixel moves the stored distance, in 0..1 units (for outlines).
  float DistancePerPixel() const { return distancePerPixel_; }

  /// The single-channel distance atlas in upload order: its first row is texture v = 0.
  const std::vector<uint8_t>& Atlas() const { return atlas_; }
  /// Atlas width in pixels.
  int AtlasWidth() const { return atlasWidth_; }
  /// Atlas height in pixels.
  int AtlasHeight() const { return atlasHeight_; }
  /// Number of glyphs baked.
  size_t GlyphCount() const { return glyphs_.size(); }
  /// Whether the last Load read the atlas from its cache rather than baking it.
  bool FromCache() const { return fromCache_; }

 private:
  static constexpr uint32_t kDirectCount = 0x500;  // code points below this are looked up directly

  template <class BakedList, class Places>
  void BuildLookup(const BakedList& baked, const Places& place);
  void ReadKerning(const void* fontInfo, float scale);
  /// Takes `bytes` (the font) only when the cache is used.
  bool ReadCache(const std::filesystem::path& file, uint64_t key, std::vector<uint8_t>& bytes);
  void WriteCache(const std::filesystem::path& file, uint64_t key) const;

  std::vector<uint8_t> bytes_;
  std::vector<Glyph> glyphs_;         // [0] is the fallback
  std::vector<uint16_t> direct_;      // code point -> glyph index + 1 (0: missing)
  std::vector<uint32_t> extraCodes_;  // sorted code points at or above kDirectCount
  std::vector<uint16_t> extraIndex_;  // their glyph indices
  std::vector<int8_t> kerning_;       // ASCII pairs, in 1/4 atlas pixels
  std::vector<uint8_t> atlas_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  float bakeSize_ = 48.0f;
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
  float distancePerPixel_ = 0.0f;
  bool fromCache_ = false;
};

}  // namespace engine
