/*
 * Gathers small helpers for angles, straight lines, delayed calls, answer text and identity
 * strings, along with random user names and avatars drawn from a scene's resources. The name and
 * avatar lookups share one ResourceCache per scene, filled on first use and kept until ClearCaches
 * empties it. An empty container is the mark for "not loaded yet", so a scene whose resource is
 * absent or yields nothing tries the load again on the next call.
 */
#include "game/progress/Utility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PixelBuffer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Resources.h"
#include "game/core/GameServices.h"
#include "game/progress/AnswerText.h"
#include "game/progress/GameSettings.h"

namespace island {
namespace {

// What a scene has read from its resources once: they are the same for the whole run.
struct ResourceCache {
  explicit ResourceCache(engine::Scene&) {}
  std::vector<std::string> usernames;
  std::vector<std::shared_ptr<const engine::PixelBuffer>> avatars;
};

// The reference points into the scene's cache, so it must not be kept across ClearCaches. Without
// a resource service the list simply stays empty, which both callers handle.
const std::vector<std::shared_ptr<const engine::PixelBuffer>>& Avatars(engine::Scene& scene) {
  auto& avatars = scene.Service<ResourceCache>().avatars;
  if (avatars.empty()) {
    if (engine::Resources* resources = GameServices::Of(scene).resources)
      avatars = resources->LoadImageSet("Avatars");
  }
  return avatars;
}

}  // namespace

void Utility::HapticVibration(engine::Scene& scene) {
  if (!GameSettings::IsOn(scene, GameSettings::Setting::Haptics)) return;
  if (engine::Haptics* h = GameServices::Of(scene).haptics) h->LightPulse();
}

float Utility::Angle(const glm::vec3& v1, const glm::vec3& v2) {
  // Taking one root of the product of the squared lengths gives |v1| * |v2|.
  const float denom = std::sqrt(glm::dot(v1, v1) * glm::dot(v2, v2));
  // Guards the division below: a zero vector would otherwise give NaN. Two very short vectors,
  // such as lengths of 1e-8 each, also count as having no angle.
  if (denom < 1e-15f) return 0;
  // Rounding can push the quotient slightly beyond 1 for parallel vectors, and acos would then
  // return NaN.
  const float cosine = glm::clamp(glm::dot(v1, v2) / denom, -1.0f, 1.0f);
  const float unsignedAngle = std::acos(cosine) * 57.29578f;
  // From (0,0,1) to (1,0,0) the cross product's y is 1, giving 90; swapping the two gives -90. A y
  // of exactly zero keeps the positive sign, so exact opposites give 180.
  return glm::cross(v1, v2).y < 0 ? -unsignedAngle : unsignedAngle;
}

float Utility::GetLinearLaw(float x, const glm::vec2& p1, const glm::vec2& p2) {
  const float a = (p2.y - p1.y) / (p2.x - p1.x);
  // The first two terms are the line's value at x = 0. Through (0,10) and (5,20) the slope is 2
  // and that value 10, so x = 7 gives 24: the line runs on past both points.
  return p2.y - a * p2.x + a * x;
}

// Both parameters are taken by value because the coroutine frame must own them: the caller's
// callback may be gone by the time the wait ends.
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
        // The bound includes size() itself, which ends the loop cleanly either way. "Ann\r\nBob"
        // gives "Ann" from 0 to 4, then "Bob" from 5 to 8, and start becomes 9, past the size of
        // 8.
        while (start <= text->size()) {
          size_t end = text->find('\n', start);
          if (end == std::string::npos) end = text->size();
          std::string name = text->substr(start, end - start);
          while (!name.empty() && name.back() == '\r') name.pop_back();
          if (!name.empty()) usernames.push_back(std::move(name));
          start = end + 1;
        }
      }
    }
  }
  // Range leaves out its upper bound, which is also what keeps the index below inside the list.
  // Either way one number is drawn per call.
  if (usernames.empty()) return "Guest_" + std::to_string(random.Range(0, 10000));
  return usernames[static_cast<size_t>(random.Range(0, static_cast<int>(usernames.size())))];
}

std::string Utility::GetRandomAvatar(engine::Scene& scene) {
  const auto& avatars = Avatars(scene);
  // Returns before drawing, so an empty set leaves the scene's random sequence where it was.
  if (avatars.empty()) return "";
  const int pick = scene.random().Range(0, static_cast<int>(avatars.size()));
  return avatars[static_cast<size_t>(pick)]->name;
}

std::shared_ptr<const engine::PixelBuffer> Utility::GetAvatar(engine::Scene& scene,
                                                              const std::string& avatar) {
  // Compares names exactly, and the first match wins. The caller gets a share in the image, so it
  // stays alive even after ClearCaches.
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
    // A group of n source bytes needs n + 1 characters. The 16 bytes of a GUID make five full
    // groups and one single byte, so 22 characters before any "+" is removed.
    const size_t chars = i + 2 < bytes.size()   ? 4
                         : i + 1 < bytes.size() ? 3
                                                : 2;  // padding dropped
    // Takes six bits at a time from the top, with shifts of 18, 12, 6 and 0. Bytes 1, 2, 3 give
    // the indices 0, 16, 8, 3 and so "AQID".
    for (size_t k = 0; k < chars; ++k) out.push_back(kAlphabet[(triple >> (18 - 6 * k)) & 0x3F]);
  }
  out.erase(std::remove(out.begin(), out.end(), '+'), out.end());
  return out;
}

std::string Utility::CleanString(const std::optional<std::string>& str) {
  return str ? CleanAnswer(*str) : "";
}

float Utility::GetLevenshteinDistance(const std::string& a, const std::string& b) {
  return EditDistance(a, b);
}

void Utility::ClearCaches(engine::Scene& scene) {
  ResourceCache& cache = scene.Service<ResourceCache>();
  cache.usernames.clear();
  cache.avatars.clear();
}

}  // namespace island
