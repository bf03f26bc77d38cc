/*
 * Derives liveness from the component's flags and its object's activity, and calls a hook only
 * when the result differs from the stored one.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }

void Component::Describe(FieldVisitor&) {}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  UpdateLiveness();
}

void Component::UpdateLiveness() {
  const bool shouldBeLive = created_ && enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
  if (shouldBeLive == live_) return;
  // Stored before the hook runs, so a hook that asks isLive sees the new state.
  live_ = shouldBeLive;
  if (live_) {
    OnEnable();
    // Until OnStart has run, each enabling asks for it again.
    if (auto* b = dynamic_cast<Behaviour*>(this); b && !b->started_) scene().QueueStart(*b);
  } else {
    OnDisable();
  }
}

}  // namespace engine
