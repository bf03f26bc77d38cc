#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {
struct PixelBuffer;
class Scene;
}  // namespace engine

namespace island {

/// Stateless helpers shared across the game, and the word game's text and identity helpers.
class Utility {
 public:
  /// Called once when a routine finishes.
  using CompletionFunction = std::function<void()>;

  /// One light haptic pulse on the scene's device (nothing where it has none).
  static void HapticVibration(engine::Scene& scene);

  /// Signed angle in degrees between two vectors about the vertical axis: the unsigned angle
  /// (0 when either is zero), negative when the cross product's y is below zero.
  static float Angle(const glm::vec3& v1, const glm::vec3& v2);
  /// The value at x of the straight line through p1 and p2 (p1.x must differ from p2.x).
  static float GetLinearLaw(float x, const glm::vec2& p1, const glm::vec2& p2);

  /// A routine that waits `delay` seconds of game time (at least until the next frame) and
  /// then calls `completion` if given.
  static engine::Routine DelayedCoroutine(float delay, CompletionFunction completion);

  /// English ordinal suffix of a rank: "st", "nd", "rd" for 1, 2, 3, else "th".
  static std::string GetRankingExtension(int rank);
  /// A random non-blank line of the scene's "usernames" text resource (trailing CR removed),
  /// or "Guest_N" with N in 0..9999 when there is no such resource or it holds no name. Drawn
  /// from the scene's random source.
  static std::string GetRandomUsername(engine::Scene& scene);
  /// The name of a random image of the scene's "Avatars" image set ("" when the set is empty).
  static std::string GetRandomAvatar(engine::Scene& scene);
  /// The scene's avatar image with this name, or nullptr.
  static std::shared_ptr<const engine::PixelBuffer> GetAvatar(engine::Scene& scene,
                                                              const std::string& avatar);
  /// A short unique string: a random GUID in Base64 without "=" and "+".
  static std::string GetUniqueString(engine::Random& random);
  /// A typed answer normalised for comparison: non-ASCII dropped, "-" to space, "/:.,;!"
  /// removed, trimmed, lower-cased. None gives "".
  static std::string CleanString(const std::optional<std::string>& str);
  /// Edit distance between a and b divided by the length of a (plain distance when either is
  /// empty).
  static float GetLevenshteinDistance(const std::string& a, const std::string& b);

  /// Forgets the scene's cached name list and avatar set (for tests that swap resources).
  static void ClearCaches(engine::Scene& scene);
};

}  // namespace island
