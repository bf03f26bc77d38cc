#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

/// Puts the object under the simulation: gravity, collisions and velocity move it, and the
/// physics world writes its placement back to the transform after each step.
///
/// The body's shape is the first solid primitive collider (box, sphere or capsule) on the
/// same object; further colliders on the object or below it follow the transform and report
/// this Rigidbody as their attachedRigidbody(). A kinematic body is moved by the game
/// (tweens, parenting) and only pushes others. Field changes take effect at the next step.
class Rigidbody final : public Component {
 public:
  static constexpr const char* kTypeName = "Rigidbody";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(FieldVisitor& v) override;
  /// "" when usable; else what is wrong (mass not positive, damping outside 0..1).
  std::string Validate() const override;

  float mass = 1.0f;          ///< Mass, kg (> 0).
  bool useGravity = true;     ///< Whether the world's gravity pulls it.
  bool isKinematic = false;   ///< Moved by its transform only, never by forces or contacts.
  float drag = 0.0f;          ///< Linear damping, fraction of velocity lost per second (0..1).
  float angularDrag = 0.05f;  ///< Angular damping, fraction lost per second (0..1).

  /// Switches between kinematic and simulated (the same as setting isKinematic).
  void SetKinematic(bool kinematic);

  /// Linear velocity, units per second (zero while kinematic or without a body).
  glm::vec3 velocity() const;
  /// Sets the linear velocity, units per second (kept until the body exists).
  void SetVelocity(const glm::vec3& v);
  /// Angular velocity, radians per second about each world axis.
  glm::vec3 angularVelocity() const;
  /// Sets the angular velocity, radians per second.
  void SetAngularVelocity(const glm::vec3& w);
  /// Pushes with `force` newtons through the centre during the next fixed step.
  void AddForce(const glm::vec3& force);
  /// Changes the momentum by `impulse` newton-seconds through the centre, at once.
  void AddImpulse(const glm::vec3& impulse);
  /// Whether the simulation has put the body to sleep (it rests until something touches it).
  bool isSleeping() const;
  /// Wakes a sleeping body.
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while a body drives this Rigidbody
  int32_t bodySlot_ = -1;
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};
};

}  // namespace engine
