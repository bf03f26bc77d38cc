#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSystem;
}  // namespace engine

namespace island {

/// The game's sounds, made here rather than recorded: each is rendered once, at start-up, by
/// the small synthesizer beside this file. Scene files name them ("coin", "calm_loop").
class GameSounds {
 public:
  /// Renders every clip (the effects and the music loop).
  static std::vector<std::shared_ptr<const engine::AudioClip>> Render();
  /// The clips of Render, rendered once per process and shared from then on (clips never
  /// change), so a second scene or a test's restart costs nothing. Waits for a rendering that
  /// Prepare started.
  static const std::vector<std::shared_ptr<const engine::AudioClip>>& Shared();
  /// Starts rendering the shared clips on a thread of their own, so that they are ready when
  /// the first scene is set up: the program's start need not wait for them.
  static void Prepare();
  /// Registers every clip of Shared with `audio` under its name.
  static void Register(engine::AudioSystem& audio);

  /// The music loop: a calm piece whose last bar leads back into its first without a seam.
  static std::shared_ptr<const engine::AudioClip> CalmLoop();
  /// Its length in seconds.
  static double CalmLoopSeconds();
  /// Whether the clip called `name` is made to loop (the music, the surf) rather than to be
  /// played once.
  static bool IsLoop(const std::string& name);
};

}  // namespace island
