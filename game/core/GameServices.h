#pragma once

namespace engine {
class Scene;
class PreferenceStore;
class CredentialStore;
class Haptics;
class Analytics;
class Resources;
}  // namespace engine

namespace island {

/// The platform services the game's behaviours use. Each scene has its own set, kept in the
/// scene's service locator and filled by the game's set-up (SetUpGameScene) before the scene
/// loads, so two scenes in one process never see each other's stores.
struct GameServices {
  explicit GameServices(engine::Scene&) {}

  engine::PreferenceStore* preferences = nullptr;  ///< Progress; required.
  engine::CredentialStore* credentials = nullptr;  ///< The password entry; may be absent.
  engine::Haptics* haptics = nullptr;              ///< Light pulses; absent = no haptics.
  engine::Analytics* analytics = nullptr;          ///< The game-started event; may be absent.
  engine::Resources* resources = nullptr;          ///< Images and text lists; may be absent.

  /// The scene's set (empty until the scene is set up).
  static GameServices& Of(engine::Scene& scene);
};

}  // namespace island
