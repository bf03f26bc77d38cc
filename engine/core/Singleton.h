#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

/// A behaviour of which the scene holds one: the first instance created stores itself in
/// `Instance()`; a later one destroys its own object and does nothing else (no start, no
/// updates). Derived classes put their creation work in OnSingletonCreate.
template <class T>
class Singleton : public Behaviour {
 public:
  /// The stored instance, or nullptr when none exists (or it has been destroyed).
  static T* Instance() { return instance_.get(); }

 protected:
  /// Creation work of the kept instance only.
  virtual void OnSingletonCreate() {}

  void OnCreate() final {
    T* self = static_cast<T*>(this);
    if (T* existing = instance_.get(); existing && existing != self) {
      scene().Destroy(&gameObject());
      return;
    }
    instance_ = Ref<T>(self);
    OnSingletonCreate();
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
