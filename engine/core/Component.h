#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class FieldVisitor;

/// Base of everything attached to a game object.
///
/// Lifecycle, in the order the engine calls it (all on the main loop):
///  - OnCreate: once, when the object is first active in the hierarchy (at scene load, at a
///    clone, or later when an inactive object is first switched on). Fields are set by then.
///  - OnEnable / OnDisable: each time the component becomes live (created, enabled, object
///    active in the hierarchy) or stops being live.
///  - OnDestroy: once, at the end of the frame in which the object or component was destroyed
///    (after OnDisable), only for components whose OnCreate ran.
/// Behaviours add start and per-frame hooks (see Behaviour). After Destroy a component gets
/// no further calls except OnDisable and OnDestroy.
class Component : public Object {
 public:
  ~Component() override = default;

  /// The object this component is attached to.
  GameObject& gameObject() const { return *gameObject_; }
  /// The object's transform.
  Transform& transform() const;
  /// The scene the object lives in.
  Scene& scene() const;

  /// Whether the component is switched on (its own flag, not the object's activity).
  bool enabled() const { return enabled_; }
  /// Switches the component on or off, calling OnEnable or OnDisable when that changes liveness.
  void SetEnabled(bool enabled);
  /// Enabled, created and on an object that is active in the hierarchy.
  bool isLive() const { return live_ && !destroyed_; }

  /// The registered type name used in scene files ("BoxCollider", a game's behaviour).
  virtual std::string_view TypeName() const = 0;
  /// Declares the fields that scene files set and that a clone copies, once per class.
  virtual void Describe(FieldVisitor& visitor);
  /// What is wrong with the field values as loaded ("" when they are usable): checked by the
  /// scene loader after all fields are set, so a bad value is reported with its file and path.
  virtual std::string Validate() const { return {}; }

 protected:
  Component() = default;
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;

  void UpdateLiveness();

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool destroyed_ = false;  // Destroy was called; it goes at the end of the frame
};

}  // namespace engine
