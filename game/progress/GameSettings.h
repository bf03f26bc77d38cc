#pragma once

#include <array>
#include <string_view>

namespace engine {
class Scene;
}

namespace island {

/// The player's switches, kept in the preference store as flags ("settings_music" = 0 or 1).
/// A switch that was never set is on, so a new player hears and feels everything.
class GameSettings {
 public:
  enum class Setting { SoundEffects, Music, Haptics };
  static constexpr std::array<Setting, 3> kAll{Setting::SoundEffects, Setting::Music,
                                               Setting::Haptics};

  /// Whether `setting` is on in the scene's store (on as well when there is no store).
  static bool IsOn(engine::Scene& scene, Setting setting);
  /// Stores the switch at once.
  static void Set(engine::Scene& scene, Setting setting, bool on);
  /// The store key ("settings_sound_effects", "settings_music", "settings_haptics").
  static std::string_view Key(Setting setting);
  /// The report's name ("sound_effects", "music", "haptics").
  static std::string_view Name(Setting setting);
};

}  // namespace island
