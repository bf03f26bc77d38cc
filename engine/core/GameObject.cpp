/*
 * Keeps each object's cached hierarchy activity in step with its own flag, its ancestors and its
 * dormant state. SetActive finds the parent's state and hands it to RefreshActivity, which tells
 * the components about a change and then recurses into the children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  transform_.gameObject_ = this;
  transform_.created_ = true;
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  scene_->OnComponentAttached(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  // A root has no parent to ask, so it is treated as having an active one unless it is dormant.
  RefreshActivity(parent ? parent->gameObject().activeInHierarchy() : !dormant_);
}

void GameObject::RefreshActivity(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !dormant_;
  if (now != activeInHierarchy_) {
    // Stored before any component is told, so hooks that ask for the activity already see the new
    // state.
    activeInHierarchy_ = now;
    if (now) {
      // First activation creates what was attached while inactive, then enables.
      for (size_t i = 0; i < components_.size(); ++i) {
        // Indexing with a fresh size each round keeps the loop valid if a creation hook attaches
        // more components.
        Component& c = *components_[i];
        if (!c.created_ && !c.destroyed_) {
          scene_->CreateComponent(c);
        } else {
          c.UpdateLiveness();
        }
      }
    } else {
      for (auto& c : components_) c->UpdateLiveness();
      // Routines end with their host's activity, even if it comes back later.
      for (auto& c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllCoroutines();
    }
  }
  // Children follow this object's new state (copy: hooks may re-parent).
  const std::vector<Transform*> kids = transform_.children();
  for (Transform* child : kids) child->gameObject().RefreshActivity(activeInHierarchy_);
}

std::string GameObject::path() const {
  std::string out = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    out = t->gameObject().name() + "/" + out;
  return out;
}

}  // namespace engine
