#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Placement of a game object: local position, rotation and scale relative to its parent,
/// and the world placement derived from them. Every object has exactly one.
///
/// Axes: y is up; an unrotated object faces +z and has +x on its right. Euler angles are in
/// degrees, applied about z, then x, then y.
class Transform final : public Component {
 public:
  std::string_view TypeName() const override { return "Transform"; }

  // Local placement (relative to the parent).
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  // World placement.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  /// Product of the scales up the hierarchy (exact without rotated non-uniform parents).
  glm::vec3 lossyScale() const;

  /// World-space +z, +y and +x of this object.
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

  /// Turns the object (position and orientation) by `degrees` about the world line through
  /// `point` along `axis`.
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  /// Turns the object by Euler angles in its own axes.
  void Rotate(const glm::vec3& degrees) {
    SetLocalRotation(localRotation_ * QuatFromEuler(degrees));
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with `keepWorld` the world placement stays, otherwise the local one does.
  /// nullptr makes the object a root of its scene.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  /// Position among the parent's children (or among the scene's roots).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// A direct child by name, or a descendant by a "/"-separated path of names; nullptr if absent.
  Transform* Find(std::string_view nameOrPath) const;
  /// Whether `other` is this transform or one of its ancestors.
  bool IsChildOf(const Transform& other) const;

  /// Changes whenever this object's world placement may have changed (for systems that
  /// mirror placements, such as physics bodies).
  uint64_t changeStamp() const { return changeStamp_; }

 private:
  friend class GameObject;
  friend class Scene;

  void MarkDirty();
  void Refresh() const;
  std::vector<Transform*>& Siblings() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  mutable bool dirty_ = true;
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  uint64_t changeStamp_ = 1;
};

}  // namespace engine
