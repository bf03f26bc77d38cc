#pragma once

#include <cstddef>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

/// A behaviour of which each scene holds one: the first instance created in a scene stores
/// itself as that scene's; a later one there destroys its own object and does nothing else (no
/// start, no updates). `Instance()` answers for the current scene (Scene::Current: the one
/// being stepped, built or loaded), so two scenes side by side each have their own, and a scene
/// loaded after another finds none of the first's. Derived classes put their creation work in
/// OnSingletonCreate.
template <class T>
class Singleton : public Behaviour {
 public:
  /// The current scene's instance, or nullptr when it has none (or it has been destroyed).
  static T* Instance() {
    const Scene* scene = Scene::Current();
    return scene ? static_cast<T*>(scene->FindSingleton(Slot())) : nullptr;
  }

 protected:
  /// Creation work of the kept instance only.
  virtual void OnSingletonCreate() {}

  void OnCreate() final {
    if (!scene().ClaimSingleton(Slot(), *this)) {
      scene().Destroy(&gameObject());
      return;
    }
    OnSingletonCreate();
  }

 private:
  static size_t Slot() {
    static const size_t slot = Scene::NewSingletonSlot();
    return slot;
  }
};

}  // namespace engine
