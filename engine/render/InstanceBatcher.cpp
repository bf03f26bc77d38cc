#include "engine/render/InstanceBatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The six planes of a clip volume (-w <= x, y, z <= w) in world space, each normalised so that
// a point's signed distance is dot(plane.xyz, p) + plane.w, positive inside.
using Planes = std::array<glm::vec4, 6>;

Planes PlanesOf(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  Planes planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) {
    const float length = glm::length(glm::vec3(p));
    if (length > 1e-12f) p /= length;
  }
  return planes;
}

// How far a box reaches along a plane's normal from its centre.
float Reach(const glm::vec4& plane, const InstanceBatcher::Box& box) {
  return glm::dot(glm::abs(glm::vec3(plane)), box.halfSize);
}

bool Outside(const Planes& planes, const InstanceBatcher::Box& box) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), box.centre) + p.w < -Reach(p, box)) return true;
  return false;
}

// Whether a box swept along `sweep` stays wholly outside: both ends beyond one plane put the
// whole sweep beyond it.
bool SweepOutside(const Planes& planes, const InstanceBatcher::Box& box, glm::vec3 sweep) {
  for (const glm::vec4& p : planes) {
    const float from = glm::dot(glm::vec3(p), box.centre) + p.w, reach = Reach(p, box);
    if (from < -reach && from + glm::dot(glm::vec3(p), sweep) < -reach) return true;
  }
  return false;
}

// The world box around a mesh box placed by `model`.
InstanceBatcher::Box WorldBox(const glm::mat4& model, const InstanceBatcher::Box& box) {
  InstanceBatcher::Box world;
  world.centre = glm::vec3(model * glm::vec4(box.centre, 1.0f));
  world.halfSize = glm::abs(glm::vec3(model[0])) * box.halfSize.x +
                   glm::abs(glm::vec3(model[1])) * box.halfSize.y +
                   glm::abs(glm::vec3(model[2])) * box.halfSize.z;
  return world;
}

}  // namespace

void InstanceBatcher::Begin(uint32_t meshCount) {
  items_.clear();
  meshes_.clear();
  ranges_.clear();
  shadowRanges_.clear();
  meshCount_ = meshCount;
  rejected_ = 0;
  culled_ = 0;
}

void InstanceBatcher::Add(MeshId mesh, const glm::vec4& colour, const glm::mat4& model) {
  if (mesh >= meshCount_) {
    ++rejected_;
    return;
  }
  items_.push_back(InstanceData{model, colour});
  meshes_.push_back(mesh);
}

void InstanceBatcher::Build() {
  culled_ = 0;
  seen_.assign(items_.size(), kInView);
  Group();
}

void InstanceBatcher::Build(std::span<const Box> meshBounds, const Volumes& volumes) {
  const Planes view = PlanesOf(volumes.view);
  const Planes shadow = PlanesOf(volumes.shadow);
  culled_ = 0;
  seen_.resize(items_.size());
  worldBoxes_.resize(items_.size());
  // First what is in view, and the lowest point of it: no shadow falls below that.
  float lowest = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < items_.size(); ++i) {
    const MeshId mesh = meshes_[i];
    if (mesh >= meshBounds.size()) {
      seen_[i] = kInView;  // no bounds known: always drawn, and it may take shadows anywhere
      lowest = -std::numeric_limits<float>::infinity();
      continue;
    }
    const Box box = WorldBox(items_[i].model, meshBounds[mesh]);
    worldBoxes_[i] = box;
    if (Outside(view, box)) {
      seen_[i] = kShadowOnly;
    } else {
      seen_[i] = kInView;
      lowest = std::min(lowest, box.centre.y - box.halfSize.y);
    }
  }
  // Then what only casts: in the shadow map's volume, and with a shadow that can reach the
  // view on its way down to the lowest point in view.
  const bool downwards = volumes.toGround.y < -1e-3f && std::isfinite(lowest);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (seen_[i] != kShadowOnly) continue;
    const Box& box = worldBoxes_[i];
    bool unseen = Outside(shadow, box);
    if (!unseen && downwards) {
      const float fall = std::max(box.centre.y + box.halfSize.y - lowest, 0.0f);
      unseen = SweepOutside(view, box, volumes.toGround * (fall / -volumes.toGround.y));
    }
    if (unseen) {
      seen_[i] = kUnseen;
      ++culled_;
    }
  }
  Group();
}

void InstanceBatcher::Group() {
  // A counting sort on (mesh, in view or only in the sun's): linear in items, stable, and the
  // buffers are reused every frame.
  counts_.assign(size_t(meshCount_) * 2, 0u);
  for (size_t i = 0; i < items_.size(); ++i)
    if (seen_[i] != kUnseen) ++counts_[size_t(meshes_[i]) * 2 + seen_[i]];
  ranges_.clear();
  shadowRanges_.clear();
  uint32_t offset = 0;
  for (MeshId mesh = 0; mesh < meshCount_; ++mesh) {
    const uint32_t inView = counts_[size_t(mesh) * 2];
    const uint32_t shadowOnly = counts_[size_t(mesh) * 2 + 1];
    if (inView > 0) ranges_.push_back(Range{mesh, offset, inView});
    if (inView + shadowOnly > 0) shadowRanges_.push_back(Range{mesh, offset, inView + shadowOnly});
    // From here on: where the next instance of each kind goes.
    counts_[size_t(mesh) * 2] = offset;
    counts_[size_t(mesh) * 2 + 1] = offset + inView;
    offset += inView + shadowOnly;
  }
  sorted_.resize(offset);
  for (size_t i = 0; i < items_.size(); ++i)
    if (seen_[i] != kUnseen) sorted_[counts_[size_t(meshes_[i]) * 2 + seen_[i]]++] = items_[i];
}

}  // namespace engine
