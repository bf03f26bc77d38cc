#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Rect.h"
#include "engine/render/TextStyle.h"

namespace engine {

/// A glyph placed on screen.
struct PlacedGlyph {
  const Glyph* glyph = nullptr;  ///< atlas entry (never null after layout)
  glm::vec2 pen{0.0f};           ///< pen position on the baseline, screen pixels
  float scale = 1.0f;            ///< screen pixels per atlas pixel
};

/// Lays out UTF-8 text: line breaks, optional word wrap, kerning, alignment in a rectangle and
/// the rich-text tag <size=N>...</size> (N in pixels, or N% of the enclosing size; tags nest).
/// A tag that is not understood is shown as it is written. A style with a minimum scale
/// shrinks the whole text to its rectangle's width first. Keeps its buffers between calls.
class TextLayout {
 public:
  /// Lays out `text` in `rect` with `style`; results in Glyphs(), Size() and LineCount().
  void Layout(const Font& font, std::string_view text, const TextStyle& style, const Rect& rect);
  /// Width and height the text takes at `size` pixels, wrapped to `wrapWidth` when above 0.
  glm::vec2 Measure(const Font& font, std::string_view text, float size, float wrapWidth = 0.0f);

  /// Placed glyphs of the last layout (blanks left out).
  std::span<const PlacedGlyph> Glyphs() const { return placed_; }
  /// Width of the widest line and height of all lines of the last layout, pixels.
  glm::vec2 Size() const { return size_; }
  /// Number of lines of the last layout.
  int LineCount() const { return int(lines_.size()); }
  /// How much the last layout shrank the text to fit its rectangle (1: not at all).
  float FitScale() const { return fit_; }

 private:
  struct Item {
    const Glyph* glyph;
    float x;      // pen x from the line start
    float scale;  // screen pixels per atlas pixel
    bool space;
  };
  struct Line {
    uint32_t first, end;  // item range
    float width;
    float scale;  // largest scale on the line (sets its height)
  };

  void Shape(const Font& font, std::string_view text, float size, float wrapWidth,
             float lineSpacing, float fit = 1.0f);

  std::vector<Item> items_;
  std::vector<Line> lines_;
  std::vector<float> sizes_;
  std::vector<PlacedGlyph> placed_;
  glm::vec2 size_{0.0f};
  float lineFactor_ = 1.0f;
  float fit_ = 1.0f;
};

}  // namespace engine
