#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace engine {

/// A round part of the screen that must stay in view: what lies in front of `depth` there is
/// drawn see-through.
struct Peephole {
  glm::vec2 centre{0.0f};  ///< screen pixels, origin bottom-left
  float radius = 0.0f;     ///< screen pixels
  float depth = 0.0f;      ///< view depth of what it keeps in view, world units
};

/// Decides, frame by frame, which occluders stand between the camera and the boxes that must
/// stay in view, and fades them in and out smoothly. Plain data in (boxes as a mesh-space
/// corner pair through a model matrix, occluders by a caller's key), so any scene can use it;
/// it draws nothing. Each box kept in view gets a peephole around it on screen; an occluder
/// hides it when its own box covers part of that circle and reaches nearer the camera than
/// the box's middle. Keeps its storage between frames: no allocation once warmed up.
class SeeThroughFader {
 public:
  /// How the fade looks and moves.
  struct Settings {
    float opacity = 0.25f;     ///< of an occluder, fully faded, inside a peephole
    float fadeSeconds = 0.3f;  ///< from solid to fully faded, or back
    float reach = 1.3f;        ///< peephole radius, as a multiple of half the box's size on screen
    float minRadius = 12.0f;   ///< smallest peephole radius, screen pixels
  };
  /// At most this many peepholes a frame (those nearest the middle of the screen win); a
  /// shader takes them.
  static constexpr size_t kMaxPeepholes = 8;

  SeeThroughFader() = default;
  explicit SeeThroughFader(const Settings& settings) : settings_(settings) {}
  const Settings& settings() const { return settings_; }

  /// Starts a frame seen through `viewProjection` on a screen of `screen` pixels at game time
  /// `time` (seconds); the fades move by the time since the last frame. The first frame (and
  /// one after time ran backwards) shows every fade settled, as if it had been there all along.
  void Begin(const glm::mat4& viewProjection, glm::vec2 screen, double time);
  /// Keeps the box `lo`..`hi` (mesh space of `model`) in view; ignored when not in front of
  /// the camera, or when the frame already has kMaxPeepholes all nearer the screen's middle.
  void KeepInView(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi);
  /// Whether the occluder box `lo`..`hi` (mesh space of `model`) hides a peephole of this frame.
  bool Hides(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) const;
  /// How far occluder `key` is faded this frame, 0 (solid) to 1 (fully faded), eased. Call once
  /// per occluder and frame, after every KeepInView of the frame.
  float Fade(uint64_t key, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi);
  /// Ends the frame: forgets occluders that were not asked about in it.
  void End();
  /// Forgets every fade (another scene is shown): the next frame shows them settled.
  void Reset();

  /// Opacity an occluder faded by `fade` (from Fade) has inside a peephole.
  float OpacityOf(float fade) const { return 1.0f - fade * (1.0f - settings_.opacity); }
  /// The frame's peepholes.
  std::span<const Peephole> Peepholes() const { return {peepholes_.data(), peepholeCount_}; }
  /// Occluders being faded or followed (for tests and counters).
  size_t Tracked() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t key = 0;
    float fade = 0.0f;  // linear, 0..1
    uint32_t frame = 0;
  };
  struct ScreenBox {
    glm::vec2 min{0.0f}, max{0.0f};
    float nearDepth = 0.0f, farDepth = 0.0f;
    bool crossesCamera = false;  // a corner lies behind the camera: covers all of the screen
  };
  ScreenBox Project(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) const;
  Entry* Find(uint64_t key);

  Settings settings_;
  glm::mat4 viewProjection_{1.0f};
  glm::vec2 screen_{1.0f};
  double time_ = 0.0;
  float step_ = 0.0f;  // fade change this frame
  bool started_ = false;
  uint32_t frame_ = 0;
  std::array<Peephole, kMaxPeepholes> peepholes_{};
  size_t peepholeCount_ = 0;
  std::vector<Entry> entries_;
  size_t cursor_ = 0;  // occluders come in the same order every frame: look there first
};

}  // namespace engine
