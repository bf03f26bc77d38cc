/*
 * Normalises and compares answer texts with functions that keep no state between calls. White
 * space and letter case are tested against explicit ASCII characters, so results do not depend on
 * the locale. ParseInteger builds on Trimmed, and EditDistance decodes both texts through
 * CodePoints so that a multi-byte character counts as one edit.
 */
#include "game/progress/AnswerText.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace island {

namespace {
// UTF-8 to code points; a stray byte counts as one character of its own.
std::u32string CodePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text falls back to one byte, which keeps the reads
    // below inside the string.
    if (i + len > s.size()) len = 1;
    // The mask strips the length bits. For the bytes C3 A9, 0x7F >> 2 = 0x1F leaves 3, and the
    // next line makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : (c & (0x7F >> len));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::string Trimmed(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && IsSpace(text[a])) ++a;
  while (b > a && IsSpace(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

std::optional<int> ParseInteger(std::string_view text) {
  std::string t = Trimmed(text);
  std::string_view digits = t;
  // from_chars takes a minus sign but no plus, so one plus is removed first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Overflow arrives as an error code; comparing `end` rejects trailing text such as "2x".
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string CleanAnswer(std::string_view text) {
  std::string s;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x80) s.push_back(c == '-' ? ' ' : c);
  s.erase(std::remove_if(s.begin(), s.end(),
                         [](char c) {
                           return c == '/' || c == ':' || c == '.' || c == ',' || c == ';' ||
                                  c == '!';
                         }),
          s.end());
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  // Trimming follows the punctuation removal because that can expose new outer spaces: " Ice-Cream
  // !" ends as "ice cream".
  s = s.substr(b, e - b);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return s;
}

float EditDistance(const std::string& a8, const std::string& b8) {
  const std::u32string a = CodePoints(a8), b = CodePoints(b8);
  const size_t n = a.size(), m = b.size();
  if (n == 0) return static_cast<float>(m);
  if (m == 0) return static_cast<float>(n);
  // Two rows are enough: while row i is filled, `prev` holds the distances from the first i - 1
  // characters of `a` to each prefix of `b`. After the swap, `prev` is the newest row.
  std::vector<size_t> prev(m + 1), cur(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = b[j - 1] == a[i - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
    }
    std::swap(prev, cur);
  }
  // "kitten" to "sitting" takes 3 edits, giving 3 / 6 = 0.5; swapping the arguments gives 3 / 7,
  // so their order matters.
  return static_cast<float>(prev[m]) / static_cast<float>(n);
}

}  // namespace island
