#pragma once

#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/render/InstanceBatcher.h"

namespace engine {

class ClipLibrary;
class Skeleton;

/// How a kind of character is drawn: a skeleton posed by clips, and one low-poly mesh per
/// body part riding on a joint. Every character of a kind shares the part meshes, so the
/// renderer draws each part once, instanced, for all of them.
struct CharacterRig {
  /// A body part: a renderer mesh made in its joint's frame (origin at the joint's pivot).
  struct Part {
    int joint = 0;          ///< joint index in the skeleton
    MeshId mesh = kNoMesh;  ///< the part's mesh
  };
  const Skeleton* skeleton = nullptr;  ///< joint hierarchy (outlives the drawer)
  const ClipLibrary* clips = nullptr;  ///< the clips animator states name (outlives the drawer)
  std::vector<Part> parts;             ///< the body parts
};

}  // namespace engine
