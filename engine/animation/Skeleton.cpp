/*
 * Builds the joint list so that a parent's index is lower than its child's, which lets a single
 * forward pass compose matrices. AddJoint uses Find both to refuse repeated names and to resolve
 * the parent.
 */
#include "engine/animation/Skeleton.h"

#include <stdexcept>

namespace engine {

int Skeleton::AddJoint(std::string name, std::string_view parent, glm::vec3 offset) {
  if (Find(name) >= 0)
    throw std::invalid_argument("skeleton " + name_ + ": joint \"" + name + "\" added twice");
  int parentIndex = -1;
  if (parent.empty()) {
    if (!joints_.empty())
      throw std::invalid_argument("skeleton " + name_ + ": joint \"" + name +
                                  "\" has no parent, but the root is \"" + joints_[0].name + "\"");
  } else {
    parentIndex = Find(parent);
    if (parentIndex < 0)
      throw std::invalid_argument("skeleton " + name_ + ": joint \"" + name + "\" has parent \"" +
                                  std::string(parent) + "\", which is not added yet");
  }
  // The first joint gets index 0 and parent -1; one added under it next gets index 1 and parent 0.
  joints_.push_back({std::move(name), parentIndex, offset});
  return int(joints_.size()) - 1;
}

int Skeleton::Find(std::string_view name) const {
  for (size_t i = 0; i < joints_.size(); ++i)
    if (joints_[i].name == name) return int(i);
  return -1;
}

}  // namespace engine
