#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/AsciiCase.h"
#include "engine/core/DecimalText.h"

namespace engine {

namespace {

enum class TagType { None, Open, Close };

struct Tag {
  TagType type = TagType::None;
  float value = 0;  // absolute size, or a percentage
  bool percent = false;
  size_t length = 0;  // characters the tag takes, '<' to '>'
};

// Reads a size tag starting at markup[at] == '<'; type None when it is not one.
Tag ReadTag(std::string_view markup, size_t at) {
  Tag tag;
  // Size tags are short; looking further would make a run of stray '<' quadratic.
  constexpr size_t kLongestTag = 24;
  const size_t end = markup.substr(0, std::min(markup.size(), at + kLongestTag)).find('>', at);
  if (end == std::string_view::npos) return tag;
  std::string_view body = markup.substr(at + 1, end - at - 1);
  if (EqualsIgnoringCase(body, "/size")) {
    tag.type = TagType::Close;
    tag.length = end - at + 1;
    return tag;
  }
  if (body.size() < 6 || !EqualsIgnoringCase(body.substr(0, 5), "size=")) return tag;
  std::string_view value = body.substr(5);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (value.size() > 1 && value.back() == '%') {
    tag.percent = true;
    value.remove_suffix(1);
  } else if (value.size() > 2 && EqualsIgnoringCase(value.substr(value.size() - 2), "px")) {
    value.remove_suffix(2);
  }
  if (value.empty() || value.front() == '+' || value.front() == '-') return tag;
  float number = 0;
  if (!ParseDecimal(value, number)) return tag;
  tag.type = TagType::Open;
  tag.value = number;
  tag.length = end - at + 1;
  return tag;
}

}  // namespace

void RichText::Parse(std::string_view markup, float baseSize, std::vector<TextSpan>& out) {
  out.clear();
  // Sizes to return to at each open tag. Labels never nest deeply; tags past the limit are
  // consumed without effect, and so are their closing tags.
  std::array<float, 16> stack{};
  size_t depth = 0;
  size_t ignored = 0;
  float size = baseSize;
  auto append = [&](std::string_view text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().size == size) {
      out.back().text.append(text);
    } else {
      out.push_back({std::string(text), size});
    }
  };

  size_t runStart = 0;
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] != '<') {
      ++i;
      continue;
    }
    const Tag tag = ReadTag(markup, i);
    if (tag.type == TagType::None) {
      ++i;
      continue;
    }
    append(markup.substr(runStart, i - runStart));
    if (tag.type == TagType::Open) {
      if (depth < stack.size()) {
        stack[depth++] = size;
        size = tag.percent ? size * tag.value / 100.0f : tag.value;
      } else {
        ++ignored;
      }
    } else if (ignored > 0) {
      --ignored;
    } else if (depth > 0) {
      size = stack[--depth];
    }
    i += tag.length;
    runStart = i;
  }
  append(markup.substr(runStart));
}

std::string RichText::PlainText(std::string_view markup) {
  std::vector<TextSpan> spans;
  Parse(markup, 1.0f, spans);
  std::string text;
  for (const TextSpan& s : spans) text += s.text;
  return text;
}

}  // namespace engine
