/*
 * Holds the tag strings as compile-time constants, so code that compares tags can share one
 * spelling. A tag set elsewhere must match its constant letter for letter, as "CoconutPalm"
 * without a space.
 */
#pragma once

namespace island {

/// The tags the game compares (exact, case-sensitive).
struct TagManager {
  static constexpr const char* UNTAGGED = "Untagged";
  static constexpr const char* GROUND = "Ground";
  static constexpr const char* OBSTACLE = "Obstacle";
  static constexpr const char* PLAYER = "Player";
  static constexpr const char* HELPER = "Helper";
  static constexpr const char* GOLD_NUGGET = "GoldNugget";
  static constexpr const char* MANAGER = "Manager";
  static constexpr const char* HR = "HR";
  static constexpr const char* COCONUT_PALM = "CoconutPalm";
  static constexpr const char* COCONUT_FACTORY = "CoconutFactory";
};

}  // namespace island
