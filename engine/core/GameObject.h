#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Behaviour;
class Scene;

/// A named object of the scene: a tag, an activity flag, a transform, components and children.
/// Created and destroyed through its Scene; the scene owns it.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  /// The names from the root down to this object, "/"-separated ("Level/Hero/Body"),
  /// as messages and scene files name objects.
  std::string path() const;
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  /// Exact, case-sensitive comparison with the tag.
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  /// The object's own activity flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its ancestors (and not a dormant template).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Switches the object on or off; components below it are enabled, disabled (and created
  /// on their first activation) accordingly, and routines hosted below it stop when it goes off.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  /// Adds a component of type T; its OnCreate runs now if the object is active in the hierarchy
  /// (and no construction batch is open).
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  /// Adds an already built component (used by the scene loader and cloning).
  Component* AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  /// The first component of type T (or derived from it), or nullptr.
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  /// Every component of type T on this object, appended to `out`.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  /// The first T on this object or its descendants (depth first, in child order).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// The first T on this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Whether Destroy has been called on this object or an ancestor.
  bool isDestroyed() const { return destroyed_; }
  /// Whether this object belongs to a template (never live, only cloned).
  bool isDormant() const { return dormant_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component);
  void RefreshActivity(bool parentActive);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool dormant_ = false;
  size_t slot_ = 0;  // index in the scene's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine
