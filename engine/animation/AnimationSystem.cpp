/*
 * Steps the live animators in each animation phase and shares parsed controllers between equal
 * definitions. Add and Remove keep live_ and each animator's slot_ in step. Remove leaves a hole,
 * and the next phase closes the holes before its walk, so no index moves while Tick runs.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"

namespace engine {

AnimationSystem::AnimationSystem(Scene& scene) : scene_(scene) {
  scene_.AddPhaseHook(FramePhase::Animation, this);
}

AnimationSystem::~AnimationSystem() {
  scene_.RemovePhaseHook(this);
  // Animators that outlive the system must not keep a pointer to it.
  for (Animator* a : live_)
    if (a) a->world_ = nullptr;
}

void AnimationSystem::RunPhase(FramePhase phase) {
  if (phase != FramePhase::Animation) return;
  if (holes_) Compact();
  const float dt = scene_.time().deltaTime;
  // Animators that become live during the walk are appended and run from the next frame;
  // those that stop are nulled out, so indices stay valid.
  for (size_t i = 0, n = live_.size(); i < n; ++i)
    if (Animator* a = live_[i]) a->Tick(dt);
}

void AnimationSystem::Add(Animator& animator) {
  animator.world_ = this;
  animator.slot_ = live_.size();
  live_.push_back(&animator);
  ++liveCount_;
}

void AnimationSystem::Remove(Animator& animator) {
  if (animator.world_ != this) return;
  live_[animator.slot_] = nullptr;
  animator.world_ = nullptr;
  --liveCount_;
  holes_ = true;
}

void AnimationSystem::Compact() {
  size_t out = 0;
  for (Animator* a : live_) {
    if (!a) continue;
    a->slot_ = out;
    // The write position never passes the read position, so packing in place loses no entry and
    // keeps the order.
    live_[out++] = a;
  }
  live_.resize(out);
  holes_ = false;
}

std::shared_ptr<const AnimatorController> AnimationSystem::ControllerFor(
    const nlohmann::json& definition) {
  const size_t hash = std::hash<nlohmann::json>{}(definition);
  auto [first, last] = controllers_.equal_range(hash);
  // Different definitions can share a hash, so equality with the stored source decides.
  for (auto it = first; it != last; ++it)
    if (it->second->source() == definition) return it->second;
  // A broken definition throws here, before anything is stored, and leaves the cache as it was.
  std::shared_ptr<const AnimatorController> parsed = AnimatorController::Parse(definition);
  controllers_.emplace(hash, parsed);
  ++controllerCount_;
  return parsed;
}

}  // namespace engine
