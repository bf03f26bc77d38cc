#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr size_t kMaxNesting = 32;  // deeper <size> tags are shown as text

// Decodes one UTF-8 sequence at `i` and moves past it. A broken sequence gives U+FFFD and
// skips one byte, so the rest of the string still shows.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const uint8_t c = uint8_t(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = 0;
  uint32_t cp = 0, minimum = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, minimum = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, minimum = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + size_t(extra) >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = uint8_t(s[i + size_t(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += size_t(extra) + 1;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

// Reads "<size=N>", "<size=N%>", "<size=Npx>" or "</size>" at `i`. On success moves `i` past the
// tag and updates the size stack; otherwise leaves both alone so the text is drawn as written.
bool ParseSizeTag(std::string_view text, size_t& i, std::vector<float>& sizes) {
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("</size>")) {
    if (sizes.size() <= 1) return false;
    sizes.pop_back();
    i += 7;
    return true;
  }
  if (!rest.starts_with("<size=") || sizes.size() >= kMaxNesting) return false;
  size_t j = 6;
  float value = 0.0f, fraction = 0.0f, scale = 1.0f;
  bool digits = false, point = false;
  for (; j < rest.size(); ++j) {
    const char ch = rest[j];
    if (ch >= '0' && ch <= '9') {
      digits = true;
      if (point) {
        scale *= 0.1f;
        fraction += float(ch - '0') * scale;
      } else {
        value = value * 10.0f + float(ch - '0');
      }
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  value += fraction;
  bool percent = false;
  if (j < rest.size() && rest[j] == '%') {
    percent = true;
    ++j;
  } else if (rest.substr(j).starts_with("px")) {
    j += 2;
  }
  if (j >= rest.size() || rest[j] != '>') return false;
  const float size = percent ? sizes.back() * value / 100.0f : value;
  sizes.push_back(std::clamp(size, 0.0f, 2048.0f));
  i += j + 1;
  return true;
}

}  // namespace

void TextLayout::Shape(const Font& font, std::string_view text, float size, float wrapWidth,
                       float lineSpacing, float fit) {
  items_.clear();
  lines_.clear();
  sizes_.clear();
  sizes_.push_back(std::max(size, 0.0f));
  // Every size, tagged runs too, is drawn `fit` times smaller or larger.
  const float bake = font.BakeSize() / fit;
  lineFactor_ = (font.Ascent() - font.Descent() + font.LineGap()) * lineSpacing;

  uint32_t lineFirst = 0;
  float pen = 0.0f;
  uint32_t previous = 0;
  int64_t lastSpace = -1;
  auto finishLine = [&](uint32_t end, uint32_t nextFirst) {
    // Trailing blanks neither count towards the width nor push a right-aligned line left.
    float width = 0.0f;
    float scale = 0.0f;
    for (uint32_t k = lineFirst; k < end; ++k) {
      scale = std::max(scale, items_[k].scale);
      if (!items_[k].space) width = items_[k].x + items_[k].glyph->advance * items_[k].scale;
    }
    if (scale == 0.0f)
      scale = sizes_.back() / bake;  // an empty line is as tall as the text around it
    lines_.push_back(Line{lineFirst, end, width, scale});
    lineFirst = nextFirst;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<' && ParseSizeTag(text, i, sizes_)) continue;
    uint32_t cp = DecodeUtf8(text, i);
    if (cp == '\r') continue;
    if (cp == '\n') {
      finishLine(uint32_t(items_.size()), uint32_t(items_.size()));
      pen = 0.0f;
      previous = 0;
      lastSpace = -1;
      continue;
    }
    const bool tab = cp == '\t';
    if (tab) cp = ' ';
    const bool space = cp == ' ';
    const float scale = sizes_.back() / bake;
    const Glyph& glyph = font.Find(cp);
    pen += font.Kerning(previous, cp) * scale;
    const float advance = glyph.advance * scale * (tab ? 4.0f : 1.0f);
    if (wrapWidth > 0.0f && !space && pen + advance > wrapWidth && items_.size() > lineFirst) {
      if (lastSpace >= int64_t(lineFirst)) {
        // Break after the last space; the word in progress moves down to the next line.
        const uint32_t next = uint32_t(lastSpace) + 1;
        const float shift = next < items_.size() ? items_[next].x : pen;
        finishLine(next, next);
        for (uint32_t k = next; k < items_.size(); ++k) items_[k].x -= shift;
        pen -= shift;
      } else {
        // One word longer than the line: break it where it overflows.
        finishLine(uint32_t(items_.size()), uint32_t(items_.size()));
        pen = 0.0f;
      }
      lastSpace = -1;
    }
    if (space) lastSpace = int64_t(items_.size());
    items_.push_back(Item{&glyph, pen, scale, space});
    pen += advance;
    previous = cp;
  }
  finishLine(uint32_t(items_.size()), uint32_t(items_.size()));

  size_ = glm::vec2(0.0f);
  for (const Line& line : lines_) {
    size_.x = std::max(size_.x, line.width);
    size_.y += line.scale * lineFactor_;
  }
}

void TextLayout::Layout(const Font& font, std::string_view text, const TextStyle& style,
                        const Rect& rect) {
  fit_ = 1.0f;
  if (style.minScale < 1.0f && rect.width > 0.0f) {
    // Widths grow with the size in proportion, so one measure of the unwrapped text gives the
    // scale; the last bit of slack keeps rounding from wrapping the final glyph after all.
    Shape(font, text, style.size, 0.0f, style.lineSpacing);
    if (size_.x > rect.width)
      fit_ = std::max(std::max(style.minScale, 0.0f), rect.width / size_.x * 0.999f);
  }
  Shape(font, text, style.size, style.wrap ? rect.width : 0.0f, style.lineSpacing, fit_);
  placed_.clear();
  float top = rect.Top();
  if (style.vertical == VerticalAlign::Middle) top = rect.y + (rect.height + size_.y) * 0.5f;
  if (style.vertical == VerticalAlign::Bottom) top = rect.y + size_.y;
  for (const Line& line : lines_) {
    // Whole-pixel baselines and line starts keep small text sharp.
    const float baseline = std::round(top - font.Ascent() * line.scale);
    top -= line.scale * lineFactor_;
    float x = rect.x;
    if (style.horizontal == HorizontalAlign::Centre) x = rect.x + (rect.width - line.width) * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x = rect.Right() - line.width;
    x = std::round(x);
    for (uint32_t k = line.first; k < line.end; ++k) {
      const Item& item = items_[k];
      if (item.space || item.glyph->size.x <= 0.0f) continue;
      placed_.push_back(PlacedGlyph{item.glyph, {x + item.x, baseline}, item.scale});
    }
  }
}

glm::vec2 TextLayout::Measure(const Font& font, std::string_view text, float size,
                              float wrapWidth) {
  Shape(font, text, size, wrapWidth, 1.0f);
  return size_;
}

}  // namespace engine
