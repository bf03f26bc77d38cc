#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Scene.h"

namespace engine {

class Animator;
class ClipLibrary;

/// The scene's animation system: steps every live animator in the animation phase, in the
/// order they became live, and shares parsed state machines between animators whose
/// definitions are equal (every clone of a template), so building one costs no parse.
/// Created on first use through Scene::Service<AnimationSystem>().
class AnimationSystem final : public SceneSystem {
 public:
  explicit AnimationSystem(Scene& scene);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  /// Steps every live animator by the frame time (the animation phase).
  void RunPhase(FramePhase phase) override;

  /// The parsed state machine for `definition`; throws std::invalid_argument when it is broken.
  std::shared_ptr<const AnimatorController> ControllerFor(const nlohmann::json& definition);

  /// The clips animator states play (not owned; outlives the scene). Once given, an animator
  /// with a state whose clip is not among them fails Validate, so a scene holding one does not
  /// load, whether or not anything ever poses it.
  void SetClips(const ClipLibrary* clips) { clips_ = clips; }
  /// The clips given to SetClips, or nullptr.
  const ClipLibrary* clips() const { return clips_; }

  /// Number of live animators.
  size_t liveCount() const { return liveCount_; }
  /// Number of distinct state machines parsed so far.
  size_t controllerCount() const { return controllerCount_; }

 private:
  friend class Animator;
  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Compact();

  Scene& scene_;
  std::vector<Animator*> live_;  // nullptr where one left while the list was being walked
  size_t liveCount_ = 0;
  bool holes_ = false;
  std::unordered_multimap<size_t, std::shared_ptr<const AnimatorController>> controllers_;
  size_t controllerCount_ = 0;
  const ClipLibrary* clips_ = nullptr;
};

}  // namespace engine
