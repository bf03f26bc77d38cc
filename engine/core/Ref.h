#pragma once

#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// Weak handle to an engine object. It never keeps the object alive and reads as missing
/// (nullptr) once the object has been destroyed; keep these across frames, never raw pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The object, or nullptr when it is gone (or was never set).
  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  /// The id this handle names, alive or not.
  ObjectId id() const { return id_; }
  /// True when the handle was set to an object, whether or not that object still exists.
  bool wasSet() const { return static_cast<bool>(id_); }

  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectId id_;
};

/// Weak handle to a component known by one of its interfaces (a touch listener).
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  template <class C>
  InterfaceRef(C* component) : object_(component), iface_(component) {}

  /// The interface, or nullptr when the component is gone.
  I* get() const { return object_.get() ? iface_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const InterfaceRef& other) const { return get() == other.get(); }
  bool Is(const I* other) const { return get() != nullptr && get() == other; }

 private:
  Ref<Object> object_;
  I* iface_ = nullptr;
};

}  // namespace engine
