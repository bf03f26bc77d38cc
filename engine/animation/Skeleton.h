#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A character's joint hierarchy: named joints, each at a fixed offset from its parent in the
/// rest pose, parents listed before their children so one pass from the first joint poses the
/// whole body. The first joint is the root (the hips); clips move it by their root offset.
class Skeleton {
 public:
  /// One joint of the rest pose.
  struct Joint {
    std::string name;  ///< name clips use ("thigh_l")
    int parent = -1;   ///< index of the parent joint, -1 for the root
    glm::vec3 offset{
        0.0f};  ///< rest position in the parent's frame (character frame for the root), units
  };

  /// An empty skeleton named `name` (clips name the rig they were made for).
  explicit Skeleton(std::string name) : name_(std::move(name)) {}

  /// Adds a joint under `parent` ("" for the root, which must come first and only once) and
  /// returns its index. Throws std::invalid_argument for a repeated name or an unknown parent.
  int AddJoint(std::string name, std::string_view parent, glm::vec3 offset);

  /// Index of the named joint, or -1.
  int Find(std::string_view name) const;
  /// Every joint, parents first.
  std::span<const Joint> joints() const { return joints_; }
  /// Number of joints.
  size_t size() const { return joints_.size(); }
  /// The rig's name ("humanoid").
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<Joint> joints_;
};

}  // namespace engine
