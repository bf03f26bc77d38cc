#pragma once

namespace engine {
class PreferenceStore;
class CredentialStore;
class Haptics;
class Analytics;
class Resources;
}  // namespace engine

namespace island {

/// The platform services the game's behaviours use, set up by the program (or a test) before
/// the scene loads. One device has one of each, so there is one current set for the process.
struct GameServices {
  engine::PreferenceStore* preferences = nullptr;  ///< Progress; required.
  engine::CredentialStore* credentials = nullptr;  ///< The password entry; may be absent.
  engine::Haptics* haptics = nullptr;              ///< Light pulses; absent = no haptics.
  engine::Analytics* analytics = nullptr;          ///< The game-started event; may be absent.
  engine::Resources* resources = nullptr;          ///< Images and text lists; may be absent.

  /// The current set (never null; empty until the program installs one).
  static GameServices& Current();
  /// Installs `services` as the current set (not owned; nullptr restores an empty set).
  static void Install(GameServices* services);
};

}  // namespace island
