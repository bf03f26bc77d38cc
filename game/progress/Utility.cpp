/*
 * Helpers for haptics, angles, delays and the word game's text. The name and avatar lookups share
 * a cache per scene, filled on first use and emptied by ClearCaches. CleanString works on bytes,
 * whereas GetLevenshteinDistance compares code points, so a two-byte letter counts as one edit.
 * The remaining helpers keep nothing between calls.
 */
#include "game/progress/Utility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PixelBuffer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Resources.h"
#include "game/core/GameServices.h"
#include "game/progress/GameSettings.h"

namespace island {
namespace {

// What a scene has read from its resources once: they are the same for the whole run.
struct ResourceCache {
  explicit ResourceCache(engine::Scene&) {}
  std::vector<std::string> usernames;
  std::vector<std::shared_ptr<const engine::PixelBuffer>> avatars;
};

// The reference points into the scene's cache, which ClearCaches empties. An empty result is not
// remembered: the next call asks the resources again.
const std::vector<std::shared_ptr<const engine::PixelBuffer>>& Avatars(engine::Scene& scene) {
  auto& avatars = scene.Service<ResourceCache>().avatars;
  if (avatars.empty()) {
    if (engine::Resources* resources = GameServices::Of(scene).resources)
      avatars = resources->LoadImageSet("Avatars");
  }
  return avatars;
}

// UTF-8 to code points; a stray byte counts as one character of its own.
std::u32string CodePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length, and the mask below keeps its payload. For the
    // bytes C3 A9 the length is 2: C3 & 1F is 3, then 3 << 6 | 29 gives E9.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string is read as a single byte, which keeps s[i + k]
    // in range.
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? c : (c & (0x7F >> len));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace

void Utility::HapticVibration(engine::Scene& scene) {
  if (!GameSettings::IsOn(scene, GameSettings::Setting::Haptics)) return;
  if (engine::Haptics* h = GameServices::Of(scene).haptics) h->LightPulse();
}

float Utility::Angle(const glm::vec3& v1, const glm::vec3& v2) {
  const float denom = std::sqrt(glm::dot(v1, v1) * glm::dot(v2, v2));
  if (denom < 1e-15f) return 0;
  // Rounding can push the quotient just past 1 for parallel vectors, and acos would then give NaN.
  const float cosine = glm::clamp(glm::dot(v1, v2) / denom, -1.0f, 1.0f);
  const float unsignedAngle = std::acos(cosine) * 57.29578f;
  // From +z to +x the cross product's y is 1, giving 90; from +x to +z it is -1, giving -90.
  return glm::cross(v1, v2).y < 0 ? -unsignedAngle : unsignedAngle;
}

// x is not held between the points: through (0, 10) and (10, 30) the slope is 2, so x = 5 gives 20
// and x = 20 gives 50.
float Utility::GetLinearLaw(float x, const glm::vec2& p1, const glm::vec2& p2) {
  const float a = (p2.y - p1.y) / (p2.x - p1.x);
  return p2.y - a * p2.x + a * x;
}

// Parameters are taken by value so that the coroutine keeps its own copies across the wait.
engine::Routine Utility::DelayedCoroutine(float delay, CompletionFunction completion) {
  co_await engine::WaitSeconds{delay};
  if (completion) completion();
}

std::string Utility::GetRankingExtension(int rank) {
  switch (rank) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

std::string Utility::GetRandomUsername(engine::Scene& scene) {
  std::vector<std::string>& usernames = scene.Service<ResourceCache>().usernames;
  engine::Random& random = scene.random();
  if (usernames.empty()) {
    if (engine::Resources* resources = GameServices::Of(scene).resources) {
      if (std::optional<std::string> text = resources->LoadText("usernames")) {
        // One name a line; a file written on another system keeps its carriage returns, and
        // blank lines (the one after the final line break, too) are no names.
        size_t start = 0;
        while (start <= text->size()) {
          size_t end = text->find('\n', start);
          if (end == std::string::npos) end = text->size();
          std::string name = text->substr(start, end - start);
          while (!name.empty() && name.back() == '\r') name.pop_back();
          if (!name.empty()) usernames.push_back(std::move(name));
          // The last line sets start to size + 1, which ends the loop: for "Ann\nBob" start goes
          // 0, 4, 8.
          start = end + 1;
        }
      }
    }
  }
  if (usernames.empty()) return "Guest_" + std::to_string(random.Range(0, 10000));
  // Range leaves out its upper bound, so the index stays inside the list.
  return usernames[static_cast<size_t>(random.Range(0, static_cast<int>(usernames.size())))];
}

std::string Utility::GetRandomAvatar(engine::Scene& scene) {
  const auto& avatars = Avatars(scene);
  if (avatars.empty()) return "";
  const int pick = scene.random().Range(0, static_cast<int>(avatars.size()));
  return avatars[static_cast<size_t>(pick)]->name;
}

// The shared pointer keeps the image alive after ClearCaches. If two images share a name, the
// first wins.
std::shared_ptr<const engine::PixelBuffer> Utility::GetAvatar(engine::Scene& scene,
                                                              const std::string& avatar) {
  for (const auto& image : Avatars(scene))
    if (image->name == avatar) return image;
  return nullptr;
}

std::string Utility::GetUniqueString(engine::Random& random) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto bytes = random.GuidBytes();
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    // A 16-byte GUID makes five full groups of 4 characters and one leftover byte worth 2, so 22
    // characters before any "+" is taken out.
    const size_t chars = i + 2 < bytes.size()   ? 4
                         : i + 1 < bytes.size() ? 3
                                                : 2;  // padding dropped
    for (size_t k = 0; k < chars; ++k) out.push_back(kAlphabet[(triple >> (18 - 6 * k)) & 0x3F]);
  }
  out.erase(std::remove(out.begin(), out.end(), '+'), out.end());
  return out;
}

// The order matters: dashes become spaces and punctuation goes before the trim, so "-Saint-Malo !"
// loses the spaces left at its ends and gives "saint malo".
std::string Utility::CleanString(const std::optional<std::string>& str) {
  if (!str) return "";
  std::string s;
  // Every byte of a multi-byte UTF-8 character is 0x80 or above, so an accented letter vanishes
  // whole: "café" gives "caf".
  for (char c : *str)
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
  s = s.substr(b, e - b);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return s;
}

// Not symmetric, since the edit count is divided by the length of a: "cat" against "cart" is 1/3,
// "cart" against "cat" 1/4.
float Utility::GetLevenshteinDistance(const std::string& a8, const std::string& b8) {
  const std::u32string a = CodePoints(a8), b = CodePoints(b8);
  const size_t n = a.size(), m = b.size();
  if (n == 0) return static_cast<float>(m);
  if (m == 0) return static_cast<float>(n);
  // Two rows of the edit table are enough: prev[j] is the cost of turning the first i - 1
  // characters of a into the first j of b.
  std::vector<size_t> prev(m + 1), cur(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = b[j - 1] == a[i - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
    }
    // The finished row is now in prev, which is why the result is read from there.
    std::swap(prev, cur);
  }
  return static_cast<float>(prev[m]) / static_cast<float>(n);
}

// Emptying is enough to force a reload, because the lookups take an empty list as not yet loaded.
void Utility::ClearCaches(engine::Scene& scene) {
  ResourceCache& cache = scene.Service<ResourceCache>();
  cache.usernames.clear();
  cache.avatars.clear();
}

}  // namespace island
