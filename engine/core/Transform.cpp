/*
 * Keeps the local placement as the source of truth and derives the world placement from it on
 * demand. A setter stores the local value and marks the whole subtree dirty; the next world read
 * runs Refresh(), which pulls the parent's world values first and so brings the chain above up to
 * date. World setters convert into the parent's space and then go through the local setters.
 * Hierarchy changes edit the sibling list, which belongs to the parent or, for a root, to the
 * scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Shared by all transforms, so a stamp is not handed out twice. It starts at 2 because a new
// transform already carries 1.
uint64_t g_nextStamp = 2;
}

void Transform::MarkDirty() {
  dirty_ = true;
  changeStamp_ = g_nextStamp++;
  // Descends even into children that are already dirty: their stamps must change on each move,
  // also when nobody read the world placement in between.
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
  if (!dirty_) return;
  // Applied right to left: scale, rotation, translation. With scale 2, no rotation and position
  // (5,0,0), the local point (1,0,0) lands at (7,0,0).
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Built from rotations alone, since the matrix also holds scale; normalizing stops rounding
    // errors from growing down a deep hierarchy.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  Refresh();
  return world_;
}

glm::vec3 Transform::position() const {
  Refresh();
  return glm::vec3(world_[3]);
}

void Transform::SetPosition(const glm::vec3& world) {
  SetLocalPosition(
      parent_ ? glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(world, 1.0f))
              : world);
}

glm::quat Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat q = AngleAxis(degrees, axis);
  const glm::vec3 pos = position();
  SetPosition(point + q * (pos - point));
  // SetPosition leaves the rotation alone, so rotation() still gives the orientation from before
  // the turn.
  SetRotation(q * rotation());
}

std::vector<Transform*>& Transform::Siblings() const {
  if (parent_) return parent_->children_;
  Scene& scene = gameObject().scene();
  return gameObject().isDormant() ? scene.DormantRootsMutable() : scene.RootsMutable();
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Refuse cycles: an object cannot become a child of its own descendant.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;

  // Read before parent_ changes, because all three are derived through the old parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  // Siblings() follows parent_, so this call yields the old list and the one after the assignment
  // yields the new list, where the object goes last.
  auto& from = Siblings();
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  Siblings().push_back(this);

  if (keepWorld) {
    if (parent_) {
      localPosition_ =
          glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      const glm::vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 becomes local 3. An axis the parent flattens to 0
      // cannot be recovered and gets 0 instead of a division by zero.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // The fields above are written directly, so this one call covers both the kept-world and the
  // kept-local case.
  MarkDirty();
  GameObject& go = gameObject();
  go.RefreshActivity(parent_ ? parent_->gameObject().activeInHierarchy() : !go.isDormant());
}

int Transform::GetSiblingIndex() const {
  const auto& s = Siblings();
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& s = Siblings();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so the size is the last valid slot: among 4 siblings, index 9
  // becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b" finds the same object as "a/b".
    if (name.empty()) continue;
    const Transform* next = nullptr;
    // The first child with the name wins and there is no backtracking: if only a second "a" holds
    // "b", "a/b" gives nullptr.
    for (const Transform* c : current->children_) {
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  // Still at the start means the path held no names, as in "" or "/".
  return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace engine
